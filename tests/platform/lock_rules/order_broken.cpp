// CSTask before CSPrinterPort: the order says CSPrinterPort first.
// expect: mutex 'CSPrinterPort' must be acquired before 'CSTask'
#include "platform/lock.h"
#include "printer/printer_locks.h"

namespace kestrune {

void WrongOrder() {
  platform::LockGuard queue(printer::CSTask);
  platform::LockGuard port(printer::CSPrinterPort);
}

}  // namespace kestrune
