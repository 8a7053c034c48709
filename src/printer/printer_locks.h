#pragma once
// The printer side's locks, innermost last: PrintBitmapFile takes CSTask while
// it holds CSBitmap.
#include "platform/lock.h"

namespace kestrune::printer {

extern platform::RecursiveLock CSTextRing;      // text ring, its write position, locked flag
extern platform::RecursiveLock CSBitmap;        // bitmap ring and its write position
extern platform::RecursiveLock CSTask;          // task queue
extern platform::RecursiveLock CSPrinterReady;  // printer-ready flag

}  // namespace kestrune::printer
