// Uses of the library's locks that keep the rules: compiles clean under the
// thread-safety check.
#include "platform/lock.h"
#include "printer/print_tasks.h"
#include "printer/printer_locks.h"
#include "scale/scale_port.h"

namespace kestrune {

void WorkerOrder(const printer::Task& task) {
  platform::LockGuard port(printer::CSPrinterPort);
  { platform::LockGuard queue(printer::CSTask); }
  printer::RunTask(task);
}

void PictureOrder() {
  platform::LockGuard bitmap(printer::CSBitmap);
  platform::LockGuard queue(printer::CSTask);
}

void ScaleRead() {
  platform::LockGuard hold(scale::CSScale);
  scale::ReadSerialLineData(scale::ScaleReader::Standard);
}

}  // namespace kestrune
