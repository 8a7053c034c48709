#include "printer/raster_blocks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/lock.h"
#include "platform/thread_safety.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {
namespace {

// Each block carries its capacity just before the bytes the ring sees.
struct alignas(16) BlockHead {
  std::size_t capacity;
};

// Capacities are rounded up to whole pages, so that a kept block serves any
// block a little shorter; a short block (an image's last rows) only to 64
// bytes, so that a ring of thousands of them takes no page each.
constexpr std::size_t kPage = 4096;
constexpr std::size_t kLine = 64;

std::size_t CapacityFor(std::size_t length) {
  const std::size_t grain = length < kPage ? kLine : kPage;
  return (length + grain - 1) / grain * grain;
}

constinit std::atomic<BlockAllocator> gAllocator{nullptr};
// Taken inside CSBitmap (a picture's blocks, a rollback) or inside
// CSPrinterPort alone (the worker after sending); nothing but a log is taken
// inside it.
constinit platform::RecursiveLock gKeptLock ACQUIRED_AFTER(CSPrinterPort, CSBitmap)
    ACQUIRED_BEFORE(config::CSPrinterLog){platform::kResetInForkedChild};
constinit BlockHead* gKept[kKeptBlocks] GUARDED_BY(gKeptLock) = {};
constinit std::size_t gKeptCount GUARDED_BY(gKeptLock) = 0;
constinit std::size_t gKeptBytes GUARDED_BY(gKeptLock) = 0;

BlockHead* HeadOf(void* block) {
  return static_cast<BlockHead*>(block) - 1;
}

// A kept block fits when it holds the length and wastes no more than the
// length again: a large block is not spent on an image's short last block.
bool Fits(std::size_t capacity, std::size_t length) {
  return capacity >= length && capacity - length <= length + kPage;
}

// Takes the kept block of the smallest capacity that fits; null when none.
BlockHead* TakeKept(std::size_t length) REQUIRES(gKeptLock) {
  std::size_t best = gKeptCount;
  for (std::size_t i = 0; i < gKeptCount; ++i)
    if (Fits(gKept[i]->capacity, length) &&
        (best == gKeptCount || gKept[i]->capacity < gKept[best]->capacity))
      best = i;
  if (best == gKeptCount) return nullptr;
  BlockHead* head = gKept[best];
  gKept[best] = gKept[--gKeptCount];
  gKept[gKeptCount] = nullptr;
  gKeptBytes -= head->capacity;
  return head;
}

BlockHead* NewBlock(std::size_t length, BlockAllocator allocator) {
  if (length > SIZE_MAX - sizeof(BlockHead) - kPage) return nullptr;
  const std::size_t capacity = CapacityFor(length);
  void* memory = allocator != nullptr ? allocator(sizeof(BlockHead) + capacity)
                                      : std::malloc(sizeof(BlockHead) + capacity);
  if (memory == nullptr) return nullptr;
  auto* head = static_cast<BlockHead*>(memory);
  head->capacity = capacity;
  return head;
}

}  // namespace

void SetBlockAllocator(BlockAllocator allocator) {
  gAllocator.store(allocator, std::memory_order_relaxed);
}

void* TakeBlock(std::size_t length) {
  const BlockAllocator allocator = gAllocator.load(std::memory_order_relaxed);
  BlockHead* head = nullptr;
  if (allocator == nullptr) {
    platform::LockGuard hold(gKeptLock);
    head = TakeKept(length);
  }
  if (head == nullptr) head = NewBlock(length, allocator);
  return head != nullptr ? head + 1 : nullptr;
}

void GiveBackBlock(void* block) {
  if (block == nullptr) return;
  BlockHead* head = HeadOf(block);
  {
    platform::LockGuard hold(gKeptLock);
    if (gKeptCount < kKeptBlocks && gKeptBytes + head->capacity <= kKeptBytes) {
      gKept[gKeptCount++] = head;
      gKeptBytes += head->capacity;
      return;
    }
  }
  std::free(head);
}

void FreeKeptBlocks() {
  platform::LockGuard hold(gKeptLock);
  for (std::size_t i = 0; i < gKeptCount; ++i) {
    std::free(gKept[i]);
    gKept[i] = nullptr;
  }
  gKeptCount = 0;
  gKeptBytes = 0;
}

void ForgetKeptBlocks() {
  platform::LockGuard hold(gKeptLock);
  for (BlockHead*& head : gKept) head = nullptr;
  gKeptCount = 0;
  gKeptBytes = 0;
}

std::size_t KeptBlockCount() {
  platform::LockGuard hold(gKeptLock);
  return gKeptCount;
}

std::size_t KeptBlockBytes() {
  platform::LockGuard hold(gKeptLock);
  return gKeptBytes;
}

}  // namespace kestrune::printer
