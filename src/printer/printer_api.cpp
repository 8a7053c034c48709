#include "printer/printer_api.h"

#include "kestrune/kestrune.h"
#include "printer/printer_locks.h"

// The receipt printer is not driven yet: every operation refuses.
namespace kestrune::printer {

constinit platform::RecursiveLock CSTextRing;
constinit platform::RecursiveLock CSBitmap;
constinit platform::RecursiveLock CSTask;
constinit platform::RecursiveLock CSPrinterReady;

int OpenPrinter() {
  return HS_FAIL;
}
int ClosePrinterEx() {
  return HS_FAIL;
}
int PrintText(const char*, int) {
  return HS_FAIL;
}
int BeginPrint() {
  return HS_FAIL;
}
int CutPaper() {
  return HS_FAIL;
}
int PrintBitmapFile(const char*) {
  return HS_FAIL;
}
bool PrinterOpened() {
  return false;
}
int QueueDrawerPulse() {
  return HS_FAIL;
}
void ResetPrinterState() {}
void ShutdownPrinter() {}

}  // namespace kestrune::printer
