#pragma once
// The printer-ready flag and the worker's status check that keeps it. Posting
// operations refuse work while the flag is 0; only the worker writes it.
#include <cstdint>

#include "platform/thread_safety.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {

// Read without a lock (an atomic flag); written under CSPrinterReady.
bool PrinterReady();

// Worker-local memory of the last cause reported, so that a printer that stays
// without paper does not fill the log.
struct StatusMemory {
  uint8_t lastStatus = 0x12;
};

// Asks the printer on the open g_PrinterPort whether it can print (or, by
// model and settings, does not ask) and sets the flag. True when ready.
bool CheckPrinterStatus(StatusMemory& memory) REQUIRES(CSPrinterPort);

// Back to the start value of process attach (ready).
void ResetPrinterReady();

}  // namespace kestrune::printer
