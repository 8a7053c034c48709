#pragma once
// The print queue: everything that carries work from the posting operations
// to the printer, in one object per process. The text ring and the raster
// ring hold the lines and picture blocks, the task queue the tasks that name
// their ranges, the worker runs the tasks and the port is where their bytes
// go. Constant-initialised and trivially destructible: it has no place in
// load and unload order; process attach resets it and detach tears it down.
#include "base/shared_record.h"
#include "platform/thread_safety.h"
#include "printer/printer_port.h"
#include "printer/raster_ring.h"
#include "printer/task_queue.h"
#include "printer/text_ring.h"
#include "printer/worker.h"

namespace kestrune::printer {

struct PrintQueue {
  TextRing text;         // gPrnRing, guarded by CSTextRing
  RasterRing raster;     // gbmpRing, guarded by CSBitmap
  TaskQueue tasks;       // gTaskQueue, guarded by CSTask
  PrintWorker worker;    // ThreadFun
  CCommunications port;  // g_PrinterPort, shared by the worker and OpenPrinter under CSPrinterPort

  // Process attach: empty rings and queue.
  void Reset();
  // In a forked child: what was queued is the parent's to print, so it is
  // dropped (the lines freed, the raster blocks left), the parent's worker
  // forgotten and the port's object closed (its descriptor the platform has
  // closed already). The child has one thread: the raster ring is reset
  // without CSBitmap, which the analysis is told.
  void ForgetInForkedChild() NO_THREAD_SAFETY_ANALYSIS;
  // Detach: ends the worker; at an unload, with no other thread left inside
  // the library, also closes the port and frees every line and block still
  // queued and the kept block memory.
  void TearDown(DetachKind kind);
};

extern PrintQueue gPrintQueue;

}  // namespace kestrune::printer
