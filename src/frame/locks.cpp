#include "frame/locks.h"

namespace kestrune {

platform::RecursiveLock CSScale;
platform::RecursiveLock CSTextRing;
platform::RecursiveLock CSBitmap;
platform::RecursiveLock CSTask;
platform::RecursiveLock CSPrinterReady;
platform::RecursiveLock CSScaleLog;
platform::RecursiveLock CSPrinterLog;

}  // namespace kestrune
