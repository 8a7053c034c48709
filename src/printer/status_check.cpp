#include "printer/status_check.h"

#include <atomic>

#include "config/settings.h"
#include "config/terminal_models.h"
#include "platform/thread.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/printer_port.h"

namespace kestrune::printer {
namespace {

using config::Setting;

// Written under CSPrinterReady (a change and its log entry are one step);
// read without it, so that threads queueing lines at once do not queue for
// the lock as well as for the ring.
constinit std::atomic<bool> gPrinterReady{true};

// Every write of the flag: an atomic is no GUARDED_BY field (its reads take no
// lock), so the rule that its writers hold CSPrinterReady is this function's.
void StoreReady(bool ready) REQUIRES(CSPrinterReady) {
  gPrinterReady.store(ready, std::memory_order_release);
}

constexpr unsigned char kStatusRequest[] = {0x10, 0x04, 0x02};

bool BecomeReady(StatusMemory& memory, uint8_t lastStatus, const char* entry) {
  platform::LockGuard hold(CSPrinterReady);
  if (!gPrinterReady.load(std::memory_order_relaxed)) {
    StoreReady(true);
    memory.lastStatus = lastStatus;
    PrinterLog(entry);
  }
  return true;
}

bool BecomeNotReady() {
  platform::LockGuard hold(CSPrinterReady);
  StoreReady(false);
  return false;
}

bool SerialOrUsbPort() {
  const std::string port = config::GetSetting(Setting::PrinterPortName);
  return port.compare(0, 3, "COM") == 0 || port.compare(0, 3, "USB") == 0;
}

// Sends the real-time status request and reads up to `length` bytes of reply.
bool RequestStatus(unsigned char* reply, std::size_t length) REQUIRES(CSPrinterPort) {
  g_PrinterPort.PurgePort();
  g_PrinterPort.WritePort(kStatusRequest, sizeof kStatusRequest);
  if (platform::SleepUnlessStopped(50)) return false;
  return g_PrinterPort.ReadPort(reply, length) == 1;
}

// No reply counts as ready, after its entry; but a check cut short by the
// worker's stop request (an unload) was no check: not ready, nothing logged,
// so that no task is begun.
bool NoReply(StatusMemory& memory, uint8_t lastStatus, const char* readyEntry) {
  if (platform::StopRequestedHere()) return false;
  PrinterLog("CheckPrinterStatus>>>Can not get the printer status!\r\n");
  return BecomeReady(memory, lastStatus, readyEntry);
}

bool CheckKaFamily(StatusMemory& memory) REQUIRES(CSPrinterPort) {
  constexpr const char* kReady = "CheckPrinterStatus>>>KA1(or KA2) Printer is ready!\r\n";
  if (!SerialOrUsbPort()) return BecomeNotReady();
  unsigned char reply[3] = {};
  if (!RequestStatus(reply, sizeof reply)) return NoReply(memory, 0, kReady);
  if (reply[0] == 0x36) {
    if (memory.lastStatus != 0x36) {
      memory.lastStatus = 0x36;
      PrinterLog("CheckPrinterStatus>>>KA1(or KA2) Printer don't have paper or not closed!\r\n");
    }
    return BecomeNotReady();
  }
  return BecomeReady(memory, 0, kReady);
}

const char* KcCause(unsigned char status) {
  switch (status) {
    case 0x36:
      return "KC1(or KC2) CheckPrinterStatus>>>Printer Cover not closed!\r\n";
    case 0x32:
      return "KC1(or KC2) CheckPrinterStatus>>>Printer paper lost!\r\n";
    case 0x16:
      return "KC1(or KC2) CheckPrinterStatus>>>Printer have paper but not closed!\r\n";
    default:
      return nullptr;
  }
}

bool CheckKcFamily(StatusMemory& memory) REQUIRES(CSPrinterPort) {
  constexpr const char* kReady = "CheckPrinterStatus>>>KC1(or KC2) Printer is ready!\r\n";
  if (!SerialOrUsbPort()) return BecomeNotReady();
  unsigned char reply[1] = {};
  if (!RequestStatus(reply, sizeof reply)) return NoReply(memory, 0x12, kReady);
  const char* cause = KcCause(reply[0]);
  if (cause == nullptr) return BecomeReady(memory, 0x12, kReady);
  // Only the worker writes the flag, so it may read it without the lock.
  if (gPrinterReady.load(std::memory_order_relaxed) && reply[0] != memory.lastStatus) {
    memory.lastStatus = reply[0];
    PrinterLog(cause);
  }
  return BecomeNotReady();
}

}  // namespace

bool PrinterReady() {
  return gPrinterReady.load(std::memory_order_acquire);
}

bool CheckPrinterStatus(StatusMemory& memory) {
  if (config::SettingIs(Setting::PrinterStatus, "Enable"))
    return BecomeReady(memory, 0x12,
                       "CheckPrinterStatus>>>Printer is on multiProcess,stop check the printer "
                       "status!\r\n");
  const config::PrinterFamily family = config::CurrentTerminalModel().printer;
  if (family == config::PrinterFamily::Kc) return CheckKcFamily(memory);
  if (family == config::PrinterFamily::Ka) return CheckKaFamily(memory);
  return BecomeReady(memory, 0x12, "CheckPrinterStatus>>>Printer is ready!\r\n");
}

void ResetPrinterReady() {
  platform::LockGuard hold(CSPrinterReady);
  StoreReady(true);
}

}  // namespace kestrune::printer
