#pragma once
// Which of the present USB printer-class devices is the terminal's built-in
// printer. The rule works on a list the platform gives (SetupAPI on Windows,
// the usblp devices of sysfs on Linux), so both systems choose alike.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/usb_printers.h"

namespace kestrune::printer {

// At most this many entries are examined, in the platform's order.
constexpr std::size_t kMaxUsbEntries = 20;

struct UsbIds {
  std::string vendor;
  std::string product;
};

// Vendor and product texts of an instance id of the form
// USB\VID_vvvv&PID_pppp\instance, after upper-casing it; positions that are
// missing give what the id holds at the clamped positions.
UsbIds ParseUsbIds(std::string_view upperInstanceId);

// True for the built-in printer (product 7540 of vendor 0483 or 0416), and for
// any device whose id does not begin with "USB" (taken without checks).
bool AcceptedInstanceId(std::string_view instanceId);

// Tries `open` on each accepted entry among the first 20 until one opens;
// returns the index of that entry, or -1.
int SelectUsbPrinter(const std::vector<platform::UsbPrinterDevice>& entries,
                     const std::function<bool(const std::string& devicePath)>& open);

}  // namespace kestrune::printer
