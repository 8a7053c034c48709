#pragma once
// gTaskQueue: the work that the posting operations hand to the printer worker.
// A task names a range of the text ring and of the bitmap ring; every task
// copies the ranges it does not set from the task before it, so each text task
// begins where the previous text task ended. Guarded by CSTask (taken inside).
#include <cstdint>
#include <optional>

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

// Posts a task, waiting in 19 ms steps while the slot at the write position
// still holds one the worker has not taken. `rangeEnd` is the new end of the
// kind's own range (gPrnWriteNo for text, gbmpWriteNo for bitmaps); the other
// kinds ignore it.
void PostTask(TaskKind kind, uint32_t rangeEnd = 0);

// The worker's take: the task at the read position, which becomes free, or
// nothing when that slot is free.
std::optional<Task> TakeTask();

uint32_t PendingTaskCount();

// Back to the start values of process attach.
void ResetTaskQueue();

}  // namespace kestrune::printer
