// The kernel's usblp printers: /sys/class/usbmisc/lpN is the printer
// interface's class device; its `device` link leads to the interface, whose
// parent directory is the USB device with idVendor, idProduct and serial. The
// node is /dev/usb/lpN. KESTRUNE_SYSFS_ROOT and KESTRUNE_DEV_ROOT point both
// roots elsewhere (a fixture tree in tests, the printer simulator's tree).
#include "platform/usb_printers.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/process.h"
#include "platform/trace.h"

namespace kestrune::platform {
namespace {

std::string Root(const char* variable, const char* fallback) {
  std::string value = EnvironmentValue(variable);
  return value.empty() ? fallback : value;
}

// "lp12" gives 12; anything else -1.
long LpNumber(const char* name) {
  if (name[0] != 'l' || name[1] != 'p' || !std::isdigit(static_cast<unsigned char>(name[2])))
    return -1;
  char* end = nullptr;
  long number = std::strtol(name + 2, &end, 10);
  return *end == '\0' ? number : -1;
}

std::string ReadAttribute(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "re");
  if (file == nullptr) return {};
  char text[128] = {};
  if (std::fgets(text, sizeof text, file) == nullptr) text[0] = '\0';
  std::fclose(file);
  std::string value = text;
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

// The USB device above the printer interface, or empty.
std::string UsbDeviceDirectory(const std::string& classDevice) {
  char resolved[PATH_MAX];
  if (::realpath((classDevice + "/device").c_str(), resolved) == nullptr) {
    RecordOsError("realpath", (classDevice + "/device").c_str());
    return {};
  }
  std::string interface = resolved;
  std::size_t slash = interface.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : interface.substr(0, slash);
}

std::string InstanceId(const std::string& usbDevice) {
  const std::string vendor = ReadAttribute(usbDevice + "/idVendor");
  const std::string product = ReadAttribute(usbDevice + "/idProduct");
  if (vendor.empty() || product.empty()) return {};
  std::string serial = ReadAttribute(usbDevice + "/serial");
  if (serial.empty()) serial = usbDevice.substr(usbDevice.rfind('/') + 1);  // bus and port
  return "USB\\VID_" + vendor + "&PID_" + product + "\\" + serial;
}

bool ListUsblp(std::vector<UsbPrinterDevice>* devices) {
  const std::string classDir = Root("KESTRUNE_SYSFS_ROOT", "/sys") + "/class/usbmisc";
  const std::string devDir = Root("KESTRUNE_DEV_ROOT", "/dev") + "/usb";
  devices->clear();
  DIR* dir = ::opendir(classDir.c_str());
  if (dir == nullptr) return true;  // no usblp driver loaded: no printers
  std::vector<std::pair<long, std::string>> printers;
  while (const dirent* entry = ::readdir(dir)) {
    long number = LpNumber(entry->d_name);
    if (number >= 0) printers.emplace_back(number, entry->d_name);
  }
  ::closedir(dir);
  std::sort(printers.begin(), printers.end());
  for (const auto& [number, name] : printers) {
    UsbPrinterDevice device;
    device.devicePath = devDir + "/" + name;
    const std::string usbDevice = UsbDeviceDirectory(classDir + "/" + name);
    device.usable = !usbDevice.empty();
    if (device.usable) device.instanceId = InstanceId(usbDevice);
    devices->push_back(std::move(device));
  }
  return true;
}

constexpr UsbPrinterLister kSystemLister{ListUsblp};

}  // namespace

const UsbPrinterLister& SystemUsbPrinterLister() {
  return kSystemLister;
}

}  // namespace kestrune::platform
