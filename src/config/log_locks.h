#pragma once
#include "platform/lock.h"

namespace kestrune::config {

// One per log file; always the innermost lock a thread holds.
extern platform::RecursiveLock CSScaleLog;
extern platform::RecursiveLock CSPrinterLog;

}  // namespace kestrune::config
