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

void TaskQueue::Post(TaskKind kind, uint32_t rangeEnd) {
  for (;;) {
    platform::LockGuard hold(CSTask);
    const uint32_t slot = SlotAt(writeNo_);
    if (gTaskQueue_[slot].kind != TASK_FREE) {
      hold.release();
      platform::SleepMs(19);
      continue;
    }
    // The very first task of the process follows an all-zero task.
    const Task previous =
        writeNo_ == 0 ? Task{} : gTaskQueue_[slot == 0 ? kTaskSlots - 1 : slot - 1];
    gTaskQueue_[slot] = Follow(previous, kind, rangeEnd);
    writeNo_ = slot + 1;
    ++pending_;
    return;
  }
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
  writeNo_ = readNo_ = pending_ = 0;
}

}  // namespace kestrune::printer
