// OpenPrinter and ClosePrinterEx.
#include <atomic>
#include <cstdio>

#include "base/shared_record.h"
#include "config/settings.h"
#include "config/terminal_models.h"
#include "kestrune/kestrune.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "printer/print_queue.h"
#include "printer/printer_api.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/printer_slots.h"

namespace kestrune::printer {
namespace {

using config::Setting;

constinit std::atomic<bool> gPrinterOpened{false};

constexpr unsigned char kInitialise[] = {0x1B, 0x40};
constexpr unsigned char kPaperWidth58[] = {0x1B, 0x4E, 0x0A, 0x01};
constexpr unsigned char kPaperWidth80[] = {0x1B, 0x4E, 0x0A, 0x00};

// Empty when this process has no slot in the shared record and none is free:
// it could never take the flag, so it does not wait for it.
SharedFlagHold WaitForPrinterBusy() {
  for (;;) {
    SharedFlagHold hold = TryTakeSharedFlag(SharedFlag::PrinterBusy);
    if (hold.held() || OurProcessSlot() == 0) return hold;
    platform::SleepMs(43);
  }
}

// A new paper width needs the printer initialised; the KC printers are told
// the width itself.
void SendStartUpCommands() REQUIRES(CSPrinterPort) {
  if (config::GetSetting(Setting::PrinterPaperWidth) ==
      config::PreviousSetting(Setting::PrinterPaperWidth))
    return;
  g_PrinterPort.WritePort(kInitialise, sizeof kInitialise);
  PrinterLog("OpenPrinter>>>Do printer init.\r\n");
  if (config::CurrentTerminalModel().printer == config::PrinterFamily::Kc) {
    const bool narrow = config::SettingIs(Setting::PrinterPaperWidth, "58mm");
    g_PrinterPort.WritePort(narrow ? kPaperWidth58 : kPaperWidth80, sizeof kPaperWidth58);
    PrinterLog(narrow ? "OpenPrinter>>>Set paper width to 58mm.\r\n"
                      : "OpenPrinter>>>Set paper width to 80mm.\r\n");
  }
  PrinterLog("OpenPrinter>>Open Printer Success.\r\n");
}

// The port is reopened with the new settings; the worker closes it at the end
// of its next cycle. CSPrinterPort keeps this process's worker off the port
// meanwhile.
bool ReopenPort() {
  platform::LockGuard port(CSPrinterPort);
  g_PrinterPort.ClosePort();
  PrinterLog("OpenPrinter>>>ClosePort.\r\n");
  if (!OpenCommPort()) return false;
  SendStartUpCommands();
  return true;
}

int Refuse(SharedFlagHold& busy) {
  busy.release();
  PrinterLog("OpenPrinter>>>Failed to OpenCommPort.\r\n");
  return HS_FAIL;
}

int RefuseWithoutSlot() {
  PrinterLog("OpenPrinter>>>No free process slot, all 64 are taken!\r\n");
  platform::Trace("OpenPrinter: no free slot in the shared record (%d processes attached)",
                  static_cast<int>(AttachedProcessCount()));
  return HS_FAIL;
}

// Without settings from a configuration file there is no printer to open, and
// empty texts in the shared slots would stop every other process's printing.
// The printer log is off without settings, so the trace says it too.
int RefuseWithoutSettings(SharedFlagHold& busy) {
  busy.release();
  PrinterLog("OpenPrinter>>>No settings, the configuration file cannot be loaded!\r\n");
  platform::Trace("OpenPrinter: no settings, %s cannot be loaded; the printer is not opened",
                  config::ConfigurationPath().c_str());
  return HS_FAIL;
}

}  // namespace

int OpenPrinter() {
  SharedFlagHold busy = WaitForPrinterBusy();
  if (!busy) return RefuseWithoutSlot();
  config::SnapshotSettings();
  config::LoadSettingsOrDefaults();
  if (!config::SettingsLoaded()) return RefuseWithoutSettings(busy);
  const PrinterSlots slots = SlotsFromSettings();
  // A text that does not fit its shared slot is refused rather than cut into
  // another value that would look valid to every process's worker.
  if (const char* setting = OversizedSlotSetting(slots)) {
    char entry[160];
    std::snprintf(entry, sizeof entry, "OpenPrinter>>>%s is longer than 19 characters!\r\n",
                  setting);
    PrinterLog(entry);
    return Refuse(busy);
  }
  WritePrinterSlots(slots);
  if (config::SettingsChanged() && !ReopenPort()) return Refuse(busy);
  busy.release();
  if (!gPrintQueue.worker.Started()) {
    if (!gPrintQueue.worker.Start()) {
      PrinterLog("OpenPrinter>>>Failed to start the printer thread!\r\n");
      return HS_FAIL;
    }
    platform::SleepMs(200);
  }
  gPrinterOpened.store(true, std::memory_order_release);
  PrinterLog("OpenPrinter>>Open Printer Success.\r\n");
  return HS_OK;
}

int ClosePrinterEx() {
  if (!PrinterOpened()) {
    PrinterLog("ClosePrinterEx>>>Printer not be opened!\r\n");
    return HS_OK;
  }
  PrinterLog("ClosePrinterEx>>>Start to close Printer!\r\n");
  gPrintQueue.text.LockBuffer();
  PrinterLog("ClosePrinterEx>>>Locked the printer data buffer!\r\n");
  PrinterLog("ClosePrinterEx>>>Finished all Printer task!\r\n");
  gPrintQueue.text.UnlockBuffer();
  PrinterLog("ClosePrinterEx>>>Unlocked printer buffer.Close Printer Complete!\r\n");
  return HS_OK;
}

bool PrinterOpened() {
  return gPrinterOpened.load(std::memory_order_acquire);
}

void ResetPrinterOpened() {
  gPrinterOpened.store(false, std::memory_order_release);
}

}  // namespace kestrune::printer
