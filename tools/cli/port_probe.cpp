/*
 * Tests whether the configured printer or scale port can be opened, and turns the outcome into a
 * message and an exit code. A check fills a PortCheck: it resolves the port setting to a serial
 * line or a USB device, opens it with retries while it is busy, and for some printer models asks
 * for the status over the open device. The device is owned by a local variable, so it is released
 * when the check returns, before a caller queues work for the library's own printer thread.
 * PrinterProblem and PrinterExit then read only the PortCheck and touch no device.
 */
#include "cli/port_probe.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "cli/results.h"
#include "cli/system.h"
#include "platform/trace.h"
#include "platform/usb_printers.h"
#include "printer/printer_port.h"
#include "printer/printer_slots.h"
#include "printer/usb_selection.h"
#include "scale/scale_port.h"
#include "serial/port_name.h"
#include "serial/serial_setup.h"
#include "serial/serial_timeouts.h"

namespace kestrune::cli {
namespace {

using config::Setting;

// Another program's printer thread holds a serial port only for one cycle.
constexpr int kBusyRetries = 10;
// Ten pauses of 100 ms give about one second of waiting, spread over eleven attempts.
constexpr int kBusyPauseMs = 100;

// Reads the last error the platform layer recorded, so it must be called before another platform
// call can replace it. The path is left out when the error has none.
std::string OsErrorLine() {
  platform::OsError error = platform::LastOsError();
  if (error.code == 0) return "the system gave no reason";
  char text[256];
  platform::OsErrorText(error.code, text, sizeof text);
  std::string where = error.path[0] ? std::string(" ") + error.path : std::string();
  return std::string(error.call) + where + ": " + text + " (error " + std::to_string(error.code) +
         ")";
}

// Tries `open` until it succeeds or fails for another reason than a busy port.
template <typename Open>
platform::DeviceOwner OpenRetrying(PortCheck* check, Open open, int retries = kBusyRetries) {
  for (int attempt = 0;; ++attempt) {
    // Without this, an open that fails without recording an error would be explained by an older
    // one.
    platform::ClearOsError();
    platform::DeviceOwner device = open();
    if (device) return device;
    // Both fields describe the latest failed attempt and are not reset by a later success, so they
    // count only while opened is false.
    check->busy = BusyError(platform::LastOsError().code);
    check->problem = OsErrorLine();
    // With retries 0 the first failure ends it; with 10, attempts 0 to 10 run. An error other than
    // busy returns at once, as waiting would not cure it.
    if (!check->busy || attempt >= retries) return nullptr;
    SleepMs(kBusyPauseMs);
  }
}

// The caller must have found ComPortNumber above 0 for this port; the cast to unsigned relies on
// it.
platform::DeviceOwner OpenPrinterSerial(const Configuration& configuration, PortCheck* check,
                                        int retries) {
  int number = serial::ComPortNumber(check->port);
  check->device = SerialDeviceName(static_cast<unsigned>(number));
  // Only the exact text "CTS/RTS" turns flow control on; any other value gives 0.
  uint8_t flow = configuration.value(Setting::PrinterFlowControl) == "CTS/RTS" ? 1 : 0;
  serial::LineRequest request{
      number,
      printer::PrinterBaudRate(configuration.value(Setting::PrinterBaudRate).c_str()),
      printer::PrinterParity(configuration.value(Setting::PrinterParity).c_str()),
      printer::PrinterDataBits(configuration.value(Setting::PrinterDataBit).c_str()),
      printer::PrinterStopBits(configuration.value(Setting::PrinterStopBit).c_str()),
      flow};
  return OpenRetrying(
      check, [&] { return serial::OpenSerialLine(request, serial::kPrinterTimeouts); }, retries);
}

std::string UsbList(const std::vector<platform::UsbPrinterDevice>& devices) {
  std::string list;
  for (const platform::UsbPrinterDevice& device : devices)
    list += (list.empty() ? "" : ", ") +
            (device.instanceId.empty() ? device.devicePath : device.instanceId);
  return list.empty() ? "none is present" : "present: " + list;
}

// The first accepted printer among the first 20 that opens, as the library picks it.
platform::DeviceOwner OpenPrinterUsb(PortCheck* check, int retries) {
  // The callback opens each candidate and keeps it in device, so the chosen printer is already
  // open when the selection returns. If none opens, device and problem in the check tell of the
  // last one tried.
  std::vector<platform::UsbPrinterDevice> devices;
  if (!platform::ListUsbPrinters(&devices)) {
    check->problem = "the system gives no list of USB printers: " + OsErrorLine();
    return nullptr;
  }
  platform::DeviceOwner device;
  int chosen = printer::SelectUsbPrinter(devices, [&](const std::string& path) {
    check->device = path;
    device = OpenRetrying(
        check, [&] { return platform::DeviceOwner(platform::OpenPathDevice(path.c_str())); },
        retries);
    return device != nullptr;
  });
  if (chosen >= 0) {
    // Opening by path takes no timeouts, unlike OpenSerialLine, so they are set here before
    // AskStatus reads.
    device->methods->setTimeouts(device.get(), &serial::kPrinterTimeouts);
    check->device += " " + devices[chosen].instanceId;
  } else if (check->device.empty()) {
    check->problem =
        "no USB printer of vendor 0416 or 0483 with product 7540 (" + UsbList(devices) + ")";
  }
  return device;
}

bool KcFamily(const Configuration& configuration) {
  const std::string& model = configuration.value(Setting::Model);
  return model == "KC1" || model == "KC2";
}

// The library's not-ready replies (its status check's table).
std::string NotReadyCause(bool kc, unsigned char reply) {
  if (!kc) return reply == 0x36 ? "out of paper or cover open" : "";
  switch (reply) {
    case 0x36:
      return "cover open";
    case 0x32:
      return "out of paper";
    case 0x16:
      return "cover open (paper in)";
    default:
      return {};
  }
}

// DLE EOT 2 and the reply, as the library's printer thread sends and reads them.
void AskStatus(const Configuration& configuration, platform::Device* device, PortCheck* check) {
  static const unsigned char kRequest[] = {0x10, 0x04, 0x02};
  bool kc = KcFamily(configuration);
  unsigned char reply[3] = {};
  // Drops bytes left from earlier traffic, so that the first byte read is the answer to this
  // request.
  device->methods->purge(device, platform::kPurgeTxClear | platform::kPurgeRxClear);
  device->methods->write(device, kRequest, sizeof kRequest);
  SleepMs(50);
  // Nothing read and a failed read both count as silent, and status keeps its -1. Of up to three
  // bytes only the first is judged.
  if (device->methods->read(device, reply, kc ? 1 : 3) <= 0) {
    check->answer = Answer::Silent;
    return;
  }
  check->status = reply[0];
  check->cause = NotReadyCause(kc, reply[0]);
  check->answer = check->cause.empty() ? Answer::Ready : Answer::NotReady;
}

}  // namespace

std::string PortCheck::where() const {
  return device.empty() ? port : port + " (" + device + ")";
}

bool StatusCheckOn(const Configuration& configuration) {
  const std::string& model = configuration.value(Setting::Model);
  return configuration.value(Setting::PrinterStatus) != "Enable" &&
         (model == "KA1" || model == "KA2" || model == "KC1" || model == "KC2");
}

// Problems found before a device is known leave device empty, and PrinterProblem depends on that.
// "USB" must match exactly; other texts are tried as a COM name.
PortCheck CheckPrinterPort(const Configuration& configuration, bool waitWhileBusy) {
  const int retries = waitWhileBusy ? kBusyRetries : 0;
  PortCheck check;
  check.port = configuration.value(Setting::PrinterPortName);
  // A text that does not fit the record OpenPrinter shares with other
  // processes is refused before any port is opened.
  if (const char* setting =
          printer::OversizedSlotSetting(printer::SlotsFromValues(configuration.values));
      configuration.loaded() && setting != nullptr) {
    check.refused = true;
    check.problem = std::string(setting) + " is longer than " +
                    std::to_string(printer::kMaxSlotText) +
                    " characters, which OpenPrinter refuses";
    return check;
  }
  platform::DeviceOwner device;
  if (check.port == "USB")
    device = OpenPrinterUsb(&check, retries);
  else if (serial::ComPortNumber(check.port) > 0)
    device = OpenPrinterSerial(configuration, &check, retries);
  else
    check.problem =
        "POSPrinter/PortName \"" + check.port + "\" names no port (USB, or COM1 to COM255)";
  check.opened = device != nullptr;
  // When this is skipped, answer stays NotAsked, which PrinterExit treats as success if the port
  // opened.
  if (check.opened && StatusCheckOn(configuration)) AskStatus(configuration, device.get(), &check);
  return check;
}

PortCheck CheckScalePort(const Configuration& configuration) {
  PortCheck check;
  check.port = configuration.value(Setting::ScalePortName);
  int number = serial::ComPortNumber(check.port);
  if (number <= 0) {
    check.problem = "Scale/PortName \"" + check.port + "\" names no port (COM1 to COM255)";
    return check;
  }
  check.device = SerialDeviceName(static_cast<unsigned>(number));
  uint32_t rate = scale::ScaleBaudRate(configuration.value(Setting::ScaleBaudRate));
  platform::DeviceOwner device = OpenRetrying(&check, [&] {
    // Same field order as in OpenPrinterSerial: only the rate is configurable here, with parity 0,
    // 8 data bits, 1 stop bit and flow 0 fixed.
    return serial::OpenSerialLine({number, rate, 0, 8, 1, 0}, serial::kScaleTimeouts);
  });
  check.opened = device != nullptr;
  return check;
}

std::string PrinterProblem(const PortCheck& check) {
  // Without a device, problem is already a full sentence; with one, it is just the system's error
  // and needs the port named in front.
  if (!check.opened && check.device.empty()) return check.problem;
  if (!check.opened)
    return "the printer port " + check.where() +
           (check.busy ? " is held by another program: " : " cannot be opened: ") + check.problem;
  char reply[8];
  std::snprintf(reply, sizeof reply, "0x%02X", check.status);
  switch (check.answer) {
    case Answer::NotReady:
      return "the printer on " + check.where() + " is not ready: it answers " + reply + ", " +
             check.cause;
    case Answer::Silent:
      return "the printer on " + check.where() + " does not answer the status request";
    default:
      return {};
  }
}

// refused is tested first because a refused check is also not opened and would otherwise exit as a
// missing device.
int PrinterExit(const PortCheck& check) {
  if (check.refused) return kExitConfiguration;
  if (!check.opened || check.answer == Answer::Silent) return kExitNoDevice;
  return check.answer == Answer::NotReady ? kExitNotReady : kExitOk;
}

}  // namespace kestrune::cli
