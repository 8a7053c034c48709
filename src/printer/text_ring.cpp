#include "printer/text_ring.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/time.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"

namespace kestrune::printer {
namespace {

// Constant-initialised and trivially destructible: the ring has no place
// in load and unload order.
constinit TextBlock gPrnRing[PRN_RING_SIZE] = {};
constinit uint32_t gPrnWriteNo = 0;
constinit bool gTextBufferLocked = false;
constinit std::atomic<TextAllocator> gAllocator{nullptr};

// A zero-length text still owns a block: some allocators return nothing for
// zero bytes, which would read as an allocation failure.
char* AllocateBlock(std::size_t length) {
  const std::size_t size = length > 0 ? length : 1;
  TextAllocator allocator = gAllocator.load(std::memory_order_relaxed);
  return static_cast<char*>(allocator != nullptr ? allocator(size) : std::calloc(size, 1));
}

// Holds CSTextRing on return, with the text buffer unlocked.
void TakeUnlockedRing() {
  CSTextRing.lock();
  while (gTextBufferLocked) {
    CSTextRing.unlock();
    platform::SleepMs(19);
    CSTextRing.lock();
  }
}

void SetLocked(bool locked) {
  platform::LockGuard hold(CSTextRing);
  gTextBufferLocked = locked;
}

}  // namespace

QueueResult QueueText(const char* text, int fontSize) {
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
  TakeUnlockedRing();
  const uint32_t w = gPrnWriteNo;
  const uint32_t next = w + 1 == PRN_RING_SIZE ? 0 : w + 1;
  TextBlock& entry = gPrnRing[w];
  // One entry always stays empty: a task's range ends at the write position,
  // and a ring of 10240 lines would end where it begins, a range that holds
  // nothing, so BeginPrint could never take those lines out again.
  if (entry.filled || gPrnRing[next].filled) {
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
  gPrnWriteNo = next;
  PrinterLogNumber(w == 0 ? "PrintText>>>Circle,Copy str data complete,str data length=%d!\r\n"
                          : "PrintText>>>Copy str data complete,str data length=%d!\r\n",
                   static_cast<int>(length));
  CSTextRing.unlock();
  PrinterLog("PrintText>>>Send Data to Buffer Complete!\r\n");
  return QueueResult::Queued;
}

void LockTextBuffer() {
  SetLocked(true);
}
void UnlockTextBuffer() {
  SetLocked(false);
}

uint32_t TextWriteNo() {
  platform::LockGuard hold(CSTextRing);
  return gPrnWriteNo;
}

uint32_t CollectText(uint32_t begin, uint32_t end, StagedText* stage) {
  platform::LockGuard hold(CSTextRing);
  uint32_t moved = 0;
  auto move = [&](uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to && i < PRN_RING_SIZE; ++i) {
      TextBlock& entry = gPrnRing[i];
      stage[moved++] = {entry.data, entry.fontSize, entry.length};
      entry = TextBlock{};
    }
  };
  if (end < begin) {
    move(begin, PRN_RING_SIZE);
    move(0, end);
  } else {
    move(begin, end);
  }
  return moved;
}

void ResetTextRing(bool freeBlocks) {
  platform::LockGuard hold(CSTextRing);
  for (TextBlock& entry : gPrnRing) {
    if (freeBlocks) std::free(entry.data);
    entry = TextBlock{};
  }
  gPrnWriteNo = 0;
  gTextBufferLocked = false;
}

TextBlock TextRingEntry(uint32_t index) {
  platform::LockGuard hold(CSTextRing);
  return gPrnRing[index % PRN_RING_SIZE];
}

void SetTextAllocator(TextAllocator allocator) {
  gAllocator.store(allocator, std::memory_order_relaxed);
}

}  // namespace kestrune::printer
