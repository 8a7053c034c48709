#pragma once
// gTaskQueue: the work that the posting operations hand to the printer worker.
// A task names a range of the text ring and of the raster ring; every task
// copies the ranges it does not set from the task before it, so each text task
// begins where the previous text task ended. One of the print queue's pieces
// (print_queue.h); every method takes CSTask itself.
#include <cstdint>
#include <optional>

#include "platform/thread_safety.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {

enum TaskKind : uint32_t {
  TASK_FREE = 0,
  TASK_PRINT_TEXT = 1,
  TASK_OPEN_DRAWER = 2,
  TASK_CUT_PAPER = 3,
  TASK_PRINT_BITMAP = 4,
};

constexpr uint32_t kTaskSlots = 100;

struct Task {
  uint32_t kind;
  uint32_t textBegin;
  uint32_t textEnd;
  uint32_t bitmapBegin;
  uint32_t bitmapEnd;
};

class TaskQueue {
 public:
  constexpr TaskQueue() = default;
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;

  // A free slot kept for one task. The wait for it is the only wait of a
  // post, so a caller that must post while holding a lock the worker needs
  // (PrintBitmapFile and CSBitmap) takes its slot first: the worker then never
  // waits for a caller that waits for the worker. Given back when dropped
  // unused.
  class Reservation {
   public:
    Reservation() = default;
    Reservation(Reservation&& other) noexcept : queue_(other.queue_) { other.queue_ = nullptr; }
    Reservation& operator=(Reservation&&) = delete;
    ~Reservation();
    explicit operator bool() const { return queue_ != nullptr; }

   private:
    friend class TaskQueue;
    explicit Reservation(TaskQueue* queue) : queue_(queue) {}
    TaskQueue* queue_ = nullptr;
  };

  // Waits in 19 ms steps while every slot holds a task the worker has not
  // taken or is kept for another post.
  Reservation Reserve();

  // PostTask into a kept slot, which never waits. `rangeEnd` is the new end
  // of the kind's own range (gPrnWriteNo for text, gbmpWriteNo for bitmaps);
  // the other kinds ignore it.
  void Post(Reservation& slot, TaskKind kind, uint32_t rangeEnd = 0);

  // PostTask for a caller that holds no lock the worker needs: Reserve, then
  // Post.
  void Post(TaskKind kind, uint32_t rangeEnd = 0);

  // The worker's take: the task at the read position, which becomes free, or
  // nothing when that slot is free.
  std::optional<Task> Take();

  uint32_t PendingCount();

  // Back to the start values of process attach.
  void Reset();
  // Empty, every slot free: the queue of a forked child, whose tasks were
  // its parent's.
  void Clear();

 private:
  Task gTaskQueue_[kTaskSlots] GUARDED_BY(CSTask) = {};
  uint32_t writeNo_ GUARDED_BY(CSTask) = 0;  // 0..100; 100 means slot 0 next
  uint32_t readNo_ GUARDED_BY(CSTask) = 0;   // 0..100; the worker turns 100 into 0
  uint32_t pending_ GUARDED_BY(CSTask) = 0;
  // Slots kept and not yet posted: they follow the write position in order,
  // whichever of their posts comes first.
  uint32_t reserved_ GUARDED_BY(CSTask) = 0;
};

}  // namespace kestrune::printer
