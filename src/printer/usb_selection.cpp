#include "printer/usb_selection.h"

#include <algorithm>
#include <cctype>

namespace kestrune::printer {
namespace {

// A position that is not found counts as -1; a negative start counts as 0, a
// negative length as 0, and a length past the end stops at the end.
std::string Slice(std::string_view text, long start, long length) {
  start = std::max(start, 0L);
  length = std::max(length, 0L);
  if (static_cast<std::size_t>(start) >= text.size()) return {};
  return std::string(
      text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
}

long Find(std::string_view text, std::string_view what) {
  std::size_t at = text.find(what);
  return at == std::string_view::npos ? -1L : static_cast<long>(at);
}

long FindLast(std::string_view text, char what) {
  std::size_t at = text.rfind(what);
  return at == std::string_view::npos ? -1L : static_cast<long>(at);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

UsbIds ParseUsbIds(std::string_view id) {
  const long vid = Find(id, "VID_");
  const long pid = Find(id, "PID_");
  const long productStart = pid + 4;
  return {Slice(id, vid + 4, pid - 9), Slice(id, productStart, FindLast(id, '\\') - productStart)};
}

bool AcceptedInstanceId(std::string_view instanceId) {
  const std::string id = UpperCase(instanceId);
  if (id.compare(0, 3, "USB") != 0) return true;
  const UsbIds ids = ParseUsbIds(id);
  return ids.product == "7540" && (ids.vendor == "0483" || ids.vendor == "0416");
}

int SelectUsbPrinter(const std::vector<platform::UsbPrinterDevice>& entries,
                     const std::function<bool(const std::string& devicePath)>& open) {
  const std::size_t count = std::min(entries.size(), kMaxUsbEntries);
  for (std::size_t i = 0; i < count; ++i) {
    const platform::UsbPrinterDevice& entry = entries[i];
    if (!entry.usable || entry.instanceId.empty() || !AcceptedInstanceId(entry.instanceId))
      continue;
    if (open(entry.devicePath)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace kestrune::printer
