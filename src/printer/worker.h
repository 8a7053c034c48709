#pragma once
// The printer worker ThreadFun: one thread per process that takes the printer
// port, checks the printer, runs at most one task, gives the port back and
// pauses, for as long as the library is loaded.
#include "base/shared_record.h"

namespace kestrune::printer {

// Starts the worker unless it runs already. False when no thread could be had.
bool StartWorker();
bool WorkerStarted();

// Ends the worker for good: at an unload it is asked to stop and waited for,
// a bounded moment at most, after which it is ended by force (the trace says
// so); at process exit it is only asked to stop (the system ends it).
void StopWorker(DetachKind kind);

}  // namespace kestrune::printer
