#pragma once
// What the worker sends for each kind of task, byte for byte.
#include "platform/thread_safety.h"
#include "printer/printer_locks.h"
#include "printer/task_queue.h"

namespace kestrune::printer {

// Runs one task on the open port of the print queue, under CSPrinterPort
// (the worker holds it for the whole cycle): a text or bitmap task moves its
// range out of its ring under the ring's lock and sends it holding
// CSPrinterPort alone.
void RunTask(const Task& task) REQUIRES(CSPrinterPort);

// The line width that centring pads to for the model and paper width, or 0
// when the model does not centre.
int CenterWidth();

}  // namespace kestrune::printer
