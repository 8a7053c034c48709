#pragma once
// The printer side's locks (defined with the print queue they guard). Order:
// CSPrinterPort first (the worker takes the others inside it, one at a time);
// PrintBitmapFile takes CSTask while it holds CSBitmap; the raster blocks'
// kept memory and the logs have locks of their own, innermost. No other two
// are held at once. No thread waits for the worker while it holds one of
// these: a post that may wait for a slot keeps it first (TaskQueue::Reserve).
#include "platform/lock.h"

namespace kestrune::printer {

extern platform::RecursiveLock CSTextRing;  // text ring, its write position, locked flag
// The raster ring and its write position, and the pictures' kept memory and
// working files.
extern platform::RecursiveLock CSBitmap;
extern platform::RecursiveLock CSTask;          // task queue
extern platform::RecursiveLock CSPrinterReady;  // printer-ready flag
// g_PrinterPort within the process: the worker holds it for a cycle's use of the
// port, OpenPrinter for its reopen, so a reopen never closes the port under a
// worker that is writing to it. Taken before any other printer lock.
extern platform::RecursiveLock CSPrinterPort;

}  // namespace kestrune::printer
