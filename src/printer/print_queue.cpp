#include "printer/print_queue.h"

#include "platform/lock.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {

constinit platform::RecursiveLock CSTextRing;
constinit platform::RecursiveLock CSBitmap;
constinit platform::RecursiveLock CSTask;
constinit platform::RecursiveLock CSPrinterReady;
constinit platform::RecursiveLock CSPrinterPort;

constinit PrintQueue gPrintQueue;
constinit CCommunications& g_PrinterPort GUARDED_BY(CSPrinterPort) = gPrintQueue.port;

void PrintQueue::Reset() {
  text.Reset(false);
  tasks.Reset();
  platform::LockGuard hold(CSBitmap);
  raster.Reset();
}

void PrintQueue::TearDown(DetachKind kind) {
  worker.Stop(kind);
  if (kind != DetachKind::Unload) return;
  // An unload leaves no thread inside the library: the port and the queued
  // work can go without a lock (a worker ended mid-cycle may still own one).
  port.ClosePort();
  text.Reset(true);
  raster.Free();
}

}  // namespace kestrune::printer
