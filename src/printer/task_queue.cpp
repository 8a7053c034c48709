#include "printer/task_queue.h"

#include "platform/time.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {
namespace {

constinit Task gTaskQueue[kTaskSlots] = {};
constinit uint32_t gTaskWriteNo = 0;  // 0..100; 100 means slot 0 next
constinit uint32_t gTaskReadNo = 0;   // 0..100; the worker turns 100 into 0
constinit uint32_t gPendingTasks = 0;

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

void PostTask(TaskKind kind, uint32_t rangeEnd) {
  for (;;) {
    platform::LockGuard hold(CSTask);
    const uint32_t slot = SlotAt(gTaskWriteNo);
    if (gTaskQueue[slot].kind != TASK_FREE) {
      hold.release();
      platform::SleepMs(19);
      continue;
    }
    // The very first task of the process follows an all-zero task.
    const Task previous =
        gTaskWriteNo == 0 ? Task{} : gTaskQueue[slot == 0 ? kTaskSlots - 1 : slot - 1];
    gTaskQueue[slot] = Follow(previous, kind, rangeEnd);
    gTaskWriteNo = slot + 1;
    ++gPendingTasks;
    return;
  }
}

std::optional<Task> TakeTask() {
  platform::LockGuard hold(CSTask);
  gTaskReadNo = SlotAt(gTaskReadNo);
  Task& slot = gTaskQueue[gTaskReadNo];
  if (slot.kind == TASK_FREE) return std::nullopt;
  Task task = slot;
  slot.kind = TASK_FREE;
  --gPendingTasks;
  ++gTaskReadNo;
  return task;
}

uint32_t PendingTaskCount() {
  platform::LockGuard hold(CSTask);
  return gPendingTasks;
}

void ResetTaskQueue() {
  platform::LockGuard hold(CSTask);
  for (Task& task : gTaskQueue) task = Task{task.kind, 0, 0, 0, 0};
  gTaskWriteNo = gTaskReadNo = gPendingTasks = 0;
}

}  // namespace kestrune::printer
