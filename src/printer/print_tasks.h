#pragma once
// What the worker sends for each kind of task, byte for byte.
#include "printer/task_queue.h"

namespace kestrune::printer {

// Runs one task on the open g_PrinterPort. A bitmap task is handed to the
// bitmap ring's runner when one is installed.
void RunTask(const Task& task);

// The line width that centring pads to for the model and paper width, or 0
// when the model does not centre.
int CenterWidth();

using BitmapTaskRunner = void (*)(const Task& task);
void SetBitmapTaskRunner(BitmapTaskRunner runner);

}  // namespace kestrune::printer
