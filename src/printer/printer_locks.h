#pragma once
// The printer side's locks, innermost last: PrintBitmapFile takes CSTask while
// it holds CSBitmap.
#include "platform/lock.h"

namespace kestrune::printer {

extern platform::RecursiveLock CSTextRing;      // text ring, its write position, locked flag
extern platform::RecursiveLock CSBitmap;        // bitmap ring and its write position
extern platform::RecursiveLock CSTask;          // task queue
extern platform::RecursiveLock CSPrinterReady;  // printer-ready flag
// g_PrinterPort within the process: the worker holds it for a cycle's use of the
// port, OpenPrinter for its reopen, so a reopen never closes the port under a
// worker that is writing to it. Taken before any other printer lock.
extern platform::RecursiveLock CSPrinterPort;

}  // namespace kestrune::printer
