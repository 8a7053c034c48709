#pragma once
// The present USB printer-class devices, in a stable order: SetupAPI's device
// interfaces of the USB printer class on Windows, the kernel's usblp devices
// on Linux. A test may install its own list.
#include <string>
#include <vector>

namespace kestrune::platform {

struct UsbPrinterDevice {
  std::string devicePath;  // what is opened: "\\?\usb#vid_0416&..." or "/dev/usb/lp0"
  std::string instanceId;  // "USB\VID_0416&PID_7540\5&1A2B"; empty when it could not be read
  bool usable = true;      // false when the device's interface or path could not be had
};

struct UsbPrinterLister {
  // False when the system cannot give a list at all.
  bool (*list)(std::vector<UsbPrinterDevice>* devices);
};

bool ListUsbPrinters(std::vector<UsbPrinterDevice>* devices);
// Installs another lister (nullptr restores the system's). Returns the previous one.
const UsbPrinterLister* SetUsbPrinterLister(const UsbPrinterLister* lister);
const UsbPrinterLister& SystemUsbPrinterLister();

}  // namespace kestrune::platform
