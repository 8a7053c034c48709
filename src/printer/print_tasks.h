#pragma once
// What the worker sends for each kind of task, byte for byte.
#include "printer/task_queue.h"

namespace kestrune::printer {

// Runs one task on the open port of the print queue: a text or bitmap task
// moves its range out of its ring and sends it, holding no lock while it
// writes.
void RunTask(const Task& task);

// The line width that centring pads to for the model and paper width, or 0
// when the model does not centre.
int CenterWidth();

}  // namespace kestrune::printer
