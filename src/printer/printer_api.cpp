// The posting operations: they check that the printer is open and ready and
// hand the work to the worker through the text ring and the task queue.
#include "printer/printer_api.h"

#include "kestrune/kestrune.h"
#include "platform/time.h"
#include "printer/picture_memory.h"
#include "printer/print_queue.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/status_check.h"

namespace kestrune::printer {

namespace {

// Opens the printer when this process has not yet; `failEntry` is logged when
// that fails. The pause gives the new worker its first status check.
bool EnsureOpened(const char* failEntry, uint32_t pauseMs) {
  if (PrinterOpened()) return true;
  if (OpenPrinter() == HS_FAIL) {
    PrinterLog(failEntry);
    return false;
  }
  platform::SleepMs(pauseMs);
  return true;
}

bool ReadyOrLog(const char* notReadyEntry) {
  if (PrinterReady()) return true;
  PrinterLog(notReadyEntry);
  return false;
}

}  // namespace

int PrintText(const char* text, int fontSize) {
  if (!EnsureOpened("PrintText>>>Failed to open Printer Port!\r\n", 100)) return HS_FAIL;
  if (!ReadyOrLog("PrintText>>>Printer not ready!\r\n")) return HS_FAIL;
  if (text == nullptr) return HS_FAIL;
  return gPrintQueue.text.Queue(text, fontSize) == QueueResult::Queued ? HS_OK : HS_FAIL;
}

int BeginPrint() {
  if (!EnsureOpened("BeginPrint>>>Failed to open Printer Port!\r\n", 200)) return HS_FAIL;
  if (!ReadyOrLog("BeginPrint>>>Printer not ready!\r\n")) return HS_FAIL;
  gPrintQueue.text.LockBuffer();
  gPrintQueue.tasks.Post(TASK_PRINT_TEXT, gPrintQueue.text.WriteNo());
  gPrintQueue.text.UnlockBuffer();
  PrinterLog("BeginPrint>>>Printer data sent to thread!\r\n");
  return HS_OK;
}

int CutPaper() {
  if (!EnsureOpened("CutPaper>>>Open Printer Failed!\r\n", 200)) return HS_FAIL;
  if (!ReadyOrLog("CutPaper>>>Printer not ready!\r\n")) return HS_FAIL;
  gPrintQueue.tasks.Post(TASK_CUT_PAPER);
  return HS_OK;
}

int QueueDrawerPulse() {
  if (!ReadyOrLog("OpenCashDrawerEx>>>Printer not ready!\r\n")) return HS_FAIL;
  gPrintQueue.tasks.Post(TASK_OPEN_DRAWER);
  return HS_OK;
}

void ResetPrinterState() {
  ResetPrinterOpened();
  ResetPrinterReady();
  gPrintQueue.Reset();
}

void ForgetParentPrinterInForkedChild() {
  ResetPrinterOpened();
  ResetPrinterReady();
  gPrintQueue.ForgetInForkedChild();
}

void ShutdownPrinter(DetachKind kind) {
  // At process exit on Windows the other threads are gone, possibly holding
  // the ring's lock: nothing here may wait for them.
  if (kind != DetachKind::ExitThreadsGone && PrinterOpened()) ClosePrinterEx();
  gPrintQueue.TearDown(kind);
  if (kind == DetachKind::Unload) ReleasePictureMemory();
}

}  // namespace kestrune::printer
