#pragma once
// The text ring gPrnRing: lines of receipt text that PrintText queues, each in
// a heap block owned by its entry until the worker takes it out. One of the
// print queue's pieces (print_queue.h); every method takes CSTextRing itself.
#include <cstddef>
#include <cstdint>

#include "platform/thread_safety.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {

constexpr uint32_t PRN_RING_SIZE = 10240;

struct TextBlock {
  char* data;
  int32_t fontSize;
  uint32_t filled;
  uint32_t length;
};

// A line moved out of the ring for printing; its block now belongs to the worker.
struct StagedText {
  char* data;
  int32_t fontSize;
  uint32_t length;
};

enum class QueueResult { Queued, NoMemory, RingFull };

class TextRing {
 public:
  constexpr TextRing() = default;
  TextRing(const TextRing&) = delete;
  TextRing& operator=(const TextRing&) = delete;

  // PrintText's steps after its open and ready checks: copies the text into
  // the entry at gPrnWriteNo (waiting while the text buffer is locked) and
  // logs. RingFull when 10239 lines wait already: the entry after the write
  // position is kept empty, so that a range from a task's begin to the write
  // position is empty only when nothing was queued.
  QueueResult Queue(const char* text, int fontSize);

  // The text-buffer locked flag: while it is set, Queue waits, so the write
  // position stays where a task's range is being fixed.
  void LockBuffer();
  void UnlockBuffer();
  uint32_t WriteNo();

  // Moves the entries of [begin, end), wrapping past the last index, into
  // `stage` (room for PRN_RING_SIZE entries) and empties them. Returns how many.
  uint32_t Collect(uint32_t begin, uint32_t end, StagedText* stage);

  // Back to the start values of process attach. Blocks still held are freed
  // when `freeBlocks` is set (an unload, with no other thread inside the
  // library).
  void Reset(bool freeBlocks);

  // Test view of one entry.
  TextBlock Entry(uint32_t index);

 private:
  // Holds CSTextRing on return, with the text buffer unlocked.
  void TakeUnlocked() ACQUIRE(CSTextRing);
  void SetLocked(bool locked) EXCLUDES(CSTextRing);

  TextBlock gPrnRing_[PRN_RING_SIZE] GUARDED_BY(CSTextRing) = {};
  uint32_t gPrnWriteNo_ GUARDED_BY(CSTextRing) = 0;
  bool textBufferLocked_ GUARDED_BY(CSTextRing) = false;
};

// Allocator of the text blocks (zeroed std::calloc unless a test sets another
// to make the n-th allocation fail); blocks are freed with std::free.
using TextAllocator = void* (*)(std::size_t);
void SetTextAllocator(TextAllocator allocator);  // null: std::calloc

}  // namespace kestrune::printer
