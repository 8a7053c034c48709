#include "printer/text_ring.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/time.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/ring_range.h"

namespace kestrune::printer {
namespace {

constinit std::atomic<TextAllocator> gAllocator{nullptr};

// A zero-length text still owns a block: some allocators return nothing for
// zero bytes, which would read as an allocation failure.
char* AllocateBlock(std::size_t length) {
  const std::size_t size = length > 0 ? length : 1;
  TextAllocator allocator = gAllocator.load(std::memory_order_relaxed);
  return static_cast<char*>(allocator != nullptr ? allocator(size) : std::calloc(size, 1));
}

}  // namespace

void TextRing::TakeUnlocked() {
  CSTextRing.lock();
  while (textBufferLocked_) {
    CSTextRing.unlock();
    platform::SleepMs(19);
    CSTextRing.lock();
  }
}

void TextRing::SetLocked(bool locked) {
  platform::LockGuard hold(CSTextRing);
  textBufferLocked_ = locked;
}

QueueResult TextRing::Queue(const char* text, int fontSize) {
  const std::size_t length = std::strlen(text);
  char* block = AllocateBlock(length);
  if (block == nullptr) {
    PrinterLog("PrintText>>>Malloc memory space error!\r\n");
    return QueueResult::NoMemory;
  }
  // The block is this call's alone until it is stored: filled before the
  // ring's lock is taken, so that other threads queueing lines wait only for
  // the entry's fields.
  std::memcpy(block, text, length);
  TakeUnlocked();
  const uint32_t w = gPrnWriteNo_;
  const uint32_t next = w + 1 == PRN_RING_SIZE ? 0 : w + 1;
  TextBlock& entry = gPrnRing_[w];
  // One entry always stays empty: a task's range ends at the write position,
  // and a ring of 10240 lines would end where it begins, a range that holds
  // nothing, so BeginPrint could never take those lines out again.
  if (entry.filled || gPrnRing_[next].filled) {
    CSTextRing.unlock();
    platform::SleepMs(17);
    std::free(block);
    return QueueResult::RingFull;
  }
  entry.data = block;
  PrinterLog(w == 0 ? "PrintText>>>Circle,Prepare to copy str data!\r\n"
                    : "PrintText>>>Prepare to copy str data!\r\n");
  entry.fontSize = fontSize;
  entry.filled = 1;
  entry.length = static_cast<uint32_t>(length);
  gPrnWriteNo_ = next;
  PrinterLogNumber(w == 0 ? "PrintText>>>Circle,Copy str data complete,str data length=%d!\r\n"
                          : "PrintText>>>Copy str data complete,str data length=%d!\r\n",
                   static_cast<int>(length));
  CSTextRing.unlock();
  PrinterLog("PrintText>>>Send Data to Buffer Complete!\r\n");
  return QueueResult::Queued;
}

void TextRing::LockBuffer() {
  SetLocked(true);
}
void TextRing::UnlockBuffer() {
  SetLocked(false);
}

uint32_t TextRing::WriteNo() {
  platform::LockGuard hold(CSTextRing);
  return gPrnWriteNo_;
}

uint32_t TextRing::Collect(uint32_t begin, uint32_t end, StagedText* stage) {
  platform::LockGuard hold(CSTextRing);
  // The entries through a pointer: the analysis does not see the lambda run
  // within this scope, with the lock held.
  TextBlock* ring = gPrnRing_;
  return TakeRange(begin, end, PRN_RING_SIZE, [&](uint32_t i) {
    TextBlock& entry = ring[i];
    *stage++ = {entry.data, entry.fontSize, entry.length};
    entry = TextBlock{};
  });
}

void TextRing::Reset(bool freeBlocks) {
  platform::LockGuard hold(CSTextRing);
  for (TextBlock& entry : gPrnRing_) {
    if (freeBlocks) std::free(entry.data);
    entry = TextBlock{};
  }
  gPrnWriteNo_ = 0;
  textBufferLocked_ = false;
}

TextBlock TextRing::Entry(uint32_t index) {
  platform::LockGuard hold(CSTextRing);
  return gPrnRing_[index % PRN_RING_SIZE];
}

void SetTextAllocator(TextAllocator allocator) {
  gAllocator.store(allocator, std::memory_order_relaxed);
}

}  // namespace kestrune::printer
