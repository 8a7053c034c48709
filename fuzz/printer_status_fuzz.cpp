// The printer's replies to the status request, through the worker's status
// check on a scripted serial printer: only a cause byte in a reply stops
// printing, anything else (no reply, a longer one, noise) leaves it ready, and
// each check writes the request once.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/settings.h"
#include "fuzz_check.h"
#include "fuzz_instance.h"
#include "printer/printer_port.h"
#include "printer/printer_slots.h"
#include "printer/status_check.h"
#include "support/fake_device.h"
#include "support/instant_clock.h"

namespace {

using namespace kestrune;
using fuzz::Expect;

const std::string kRequest = "\x10\x04\x02";
const char* const kModels[] = {"KA1", "KA2", "KC1", "KC2", "KB1", "KE1"};

struct Printer {
  test::FakeDevice device;
  test::FakePort port{device, 7};
  test::InstantClock clock;
};

Printer& TheDevice() {
  static Printer* printer = new Printer;  // lives to the end of the process
  return *printer;
}

// What the check must make of one reply on `model`.
bool ExpectedReady(const std::string& model, const std::string& reply) {
  if (reply.empty()) return true;
  const unsigned char status = static_cast<unsigned char>(reply[0]);
  if (model == "KA1" || model == "KA2") return status != 0x36;
  if (model == "KC1" || model == "KC2") return status != 0x36 && status != 0x32 && status != 0x16;
  return true;
}

bool Asked(const std::string& model) {
  return model == "KA1" || model == "KA2" || model == "KC1" || model == "KC2";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::UsePrivateInstance("printer_status");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Printer& printer = TheDevice();
  FuzzedDataProvider input(data, size);
  const std::string model = input.PickValueInArray(kModels);
  config::ClearSettings();
  config::SetSetting(config::Setting::PrinterPortName, "COM7");
  config::SetSetting(config::Setting::PrinterStatus, "Disable");
  printer::PrinterSlots slots;
  slots.text = {model, "COM7", "9600", "8", "0", "1", "None", "80mm"};
  printer::WritePrinterSlots(slots);
  printer::ResetPrinterReady();
  Expect(printer::OpenCommPort() == 1, "the printer port opens");

  printer::StatusMemory memory;
  while (input.remaining_bytes() > 0) {
    const std::string reply = input.ConsumeRandomLengthString(8);
    printer.device.clearRules();
    printer.device.takeWritten();
    if (!reply.empty()) printer.device.whenReceived(kRequest, reply);
    const bool ready = printer::CheckPrinterStatus(memory);
    Expect(ready == ExpectedReady(model, reply), "the reply is judged by its first byte");
    Expect(printer::PrinterReady() == ready, "the flag is what the check returned");
    Expect(printer.device.takeWritten() == (Asked(model) ? kRequest : std::string()),
           "the request goes out once");
  }
  printer::g_PrinterPort.ClosePort();
  Expect(printer.device.openHandles() == 0, "the port is closed");
  printer.clock.clearSleeps();
  return 0;
}
