#include "printer/task_queue.h"

#include "platform/time.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {
namespace {

uint32_t SlotAt(uint32_t position) {
  return position == kTaskSlots ? 0 : position;
}

Task Follow(const Task& previous, TaskKind kind, uint32_t rangeEnd) {
  Task task = previous;
  task.kind = kind;
  if (kind == TASK_PRINT_TEXT) {
    task.textBegin = previous.textEnd;
    task.textEnd = rangeEnd;
  } else if (kind == TASK_PRINT_BITMAP) {
    task.bitmapBegin = previous.bitmapEnd;
    task.bitmapEnd = rangeEnd;
  }
  return task;
}

}  // namespace

TaskQueue::Reservation::~Reservation() {
  if (queue_ == nullptr) return;
  platform::LockGuard hold(CSTask);
  if (queue_->reserved_ > 0) --queue_->reserved_;  // none after a Reset
}

// The tasks waiting for the worker fill the slots from the read position to
// the write position, and the kept slots follow them, so the next slot to
// keep is free exactly when no task of the slots ahead is still there.
TaskQueue::Reservation TaskQueue::Reserve() {
  for (;;) {
    platform::LockGuard hold(CSTask);
    const uint32_t next = (SlotAt(writeNo_) + reserved_) % kTaskSlots;
    if (reserved_ < kTaskSlots && gTaskQueue_[next].kind == TASK_FREE) {
      ++reserved_;
      return Reservation(this);
    }
    hold.release();
    platform::SleepMs(19);
  }
}

void TaskQueue::Post(Reservation& slotKept, TaskKind kind, uint32_t rangeEnd) {
  if (slotKept.queue_ != this) {
    Post(kind, rangeEnd);
    return;
  }
  platform::LockGuard hold(CSTask);
  const uint32_t slot = SlotAt(writeNo_);
  // The very first task of the process follows an all-zero task.
  const Task previous = writeNo_ == 0 ? Task{} : gTaskQueue_[slot == 0 ? kTaskSlots - 1 : slot - 1];
  gTaskQueue_[slot] = Follow(previous, kind, rangeEnd);
  writeNo_ = slot + 1;
  ++pending_;
  if (reserved_ > 0) --reserved_;
  slotKept.queue_ = nullptr;
}

void TaskQueue::Post(TaskKind kind, uint32_t rangeEnd) {
  Reservation slot = Reserve();
  Post(slot, kind, rangeEnd);
}

std::optional<Task> TaskQueue::Take() {
  platform::LockGuard hold(CSTask);
  readNo_ = SlotAt(readNo_);
  Task& slot = gTaskQueue_[readNo_];
  if (slot.kind == TASK_FREE) return std::nullopt;
  Task task = slot;
  slot.kind = TASK_FREE;
  --pending_;
  ++readNo_;
  return task;
}

uint32_t TaskQueue::PendingCount() {
  platform::LockGuard hold(CSTask);
  return pending_;
}

void TaskQueue::Reset() {
  platform::LockGuard hold(CSTask);
  for (Task& task : gTaskQueue_) task = Task{task.kind, 0, 0, 0, 0};
  writeNo_ = readNo_ = pending_ = reserved_ = 0;
}

void TaskQueue::Clear() {
  platform::LockGuard hold(CSTask);
  for (Task& task : gTaskQueue_) task = Task{};
  writeNo_ = readNo_ = pending_ = reserved_ = 0;
}

}  // namespace kestrune::printer
