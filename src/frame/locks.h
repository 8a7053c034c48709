#pragma once
// The seven per-process locks. All are recursive; the log locks are always the
// innermost, and CSScale is never held together with a printer lock.
#include "platform/lock.h"

namespace kestrune {

extern platform::RecursiveLock CSScale;         // scale port and every scale exchange
extern platform::RecursiveLock CSTextRing;      // text ring, its write position, locked flag
extern platform::RecursiveLock CSBitmap;        // bitmap ring and its write position
extern platform::RecursiveLock CSTask;          // task queue
extern platform::RecursiveLock CSPrinterReady;  // printer-ready flag
extern platform::RecursiveLock CSScaleLog;      // ScaleLog file
extern platform::RecursiveLock CSPrinterLog;    // PrinterLog file

}  // namespace kestrune
