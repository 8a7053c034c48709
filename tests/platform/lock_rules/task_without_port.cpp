// A task run without the port's lock.
// expect: calling function 'RunTask' requires holding mutex 'CSPrinterPort'
#include "printer/print_tasks.h"

namespace kestrune {

void Unlocked(const printer::Task& task) {
  printer::RunTask(task);
}

}  // namespace kestrune
