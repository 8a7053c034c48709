#pragma once
// Receipt-printer operations behind the exported functions.
#include "base/shared_record.h"

namespace kestrune::printer {

int OpenPrinter();
int ClosePrinterEx();
int PrintText(const char* text, int fontSize);
int BeginPrint();
int CutPaper();

// True once OpenPrinter has succeeded in this process.
bool PrinterOpened();
void ResetPrinterOpened();
// Checks the printer-ready flag and queues the drawer pulse for the worker.
int QueueDrawerPulse();

// Process attach and detach.
void ResetPrinterState();
void ShutdownPrinter(DetachKind kind);
// In a forked child: the parent's queue, worker and open printer are not the
// child's; its first printer operation opens the printer and starts a worker
// of its own.
void ForgetParentPrinterInForkedChild();

}  // namespace kestrune::printer
