#pragma once
// The printer side's locks (defined with the print queue they guard). Order:
// CSPrinterPort first (the worker takes the others inside it, one at a time);
// PrintBitmapFile takes CSTask while it holds CSBitmap; the raster blocks'
// kept memory and the logs have locks of their own, innermost. No other two
// are held at once. No thread waits for the worker while it holds one of
// these: a post that may wait for a slot keeps it first (TaskQueue::Reserve).
// The order and what each guards are annotations that a Clang build checks
// (platform/thread_safety.h).
#include "config/log_locks.h"
#include "platform/lock.h"
#include "platform/thread_safety.h"

namespace kestrune::printer {

// g_PrinterPort within the process: the worker holds it for a cycle's use of the
// port, OpenPrinter for its reopen, so a reopen never closes the port under a
// worker that is writing to it. Taken before any other printer lock.
extern platform::RecursiveLock CSPrinterPort ACQUIRED_BEFORE(config::CSPrinterLog);
// The text ring, its write position and the text-buffer locked flag.
extern platform::RecursiveLock CSTextRing ACQUIRED_AFTER(CSPrinterPort)
    ACQUIRED_BEFORE(config::CSPrinterLog);
// The raster ring and its write position, and the pictures' kept memory and
// working files.
extern platform::RecursiveLock CSBitmap ACQUIRED_AFTER(CSPrinterPort)
    ACQUIRED_BEFORE(config::CSPrinterLog);
// The task queue and its kept slots; inside CSBitmap when PrintBitmapFile posts.
extern platform::RecursiveLock CSTask ACQUIRED_AFTER(CSPrinterPort, CSBitmap)
    ACQUIRED_BEFORE(config::CSPrinterLog);
// Changes of the printer-ready flag (read without it).
extern platform::RecursiveLock CSPrinterReady ACQUIRED_AFTER(CSPrinterPort)
    ACQUIRED_BEFORE(config::CSPrinterLog);

}  // namespace kestrune::printer
