#include "printer/print_queue.h"

#include "platform/lock.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {

constinit platform::RecursiveLock CSTextRing{platform::kResetInForkedChild};
constinit platform::RecursiveLock CSBitmap{platform::kResetInForkedChild};
constinit platform::RecursiveLock CSTask{platform::kResetInForkedChild};
constinit platform::RecursiveLock CSPrinterReady{platform::kResetInForkedChild};
constinit platform::RecursiveLock CSPrinterPort{platform::kResetInForkedChild};

constinit PrintQueue gPrintQueue;
constinit CCommunications& g_PrinterPort GUARDED_BY(CSPrinterPort) = gPrintQueue.port;

void PrintQueue::Reset() {
  text.Reset(false);
  tasks.Reset();
  platform::LockGuard hold(CSBitmap);
  raster.Reset();
}

void PrintQueue::ForgetInForkedChild() {
  worker.ForgetInForkedChild();
  // The lines are the child's copies, each block whole in the ring or not
  // yet in it: freed. The raster blocks and their kept memory may be half way
  // between the ring and the kept list: left as they are.
  text.Reset(true);
  tasks.Clear();
  raster.Reset();
  port.ClosePort();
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
