// SetupAPI's present device interfaces of the USB printer class, in the order
// SetupAPI lists the devices.
#include <windows.h>
// clang-format off
#include <initguid.h>
#include <setupapi.h>
// clang-format on

#include <cstdlib>
#include <string>

#include "platform/trace.h"
#include "platform/usb_printers.h"

namespace kestrune::platform {
namespace {

// {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}, the USB printer device interface class.
DEFINE_GUID(kUsbPrintInterface, 0x28d78fad, 0x5a12, 0x11d1, 0xae, 0x5b, 0x00, 0x00, 0xf8, 0x03,
            0xa8, 0xc2);

// No more devices are ever examined than the selection rule looks at.
constexpr DWORD kMaxDevices = 20;

class DeviceSet {
 public:
  DeviceSet()
      : set_(SetupDiGetClassDevsA(&kUsbPrintInterface, nullptr, nullptr,
                                  DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) {}
  ~DeviceSet() {
    if (valid()) SetupDiDestroyDeviceInfoList(set_);
  }
  DeviceSet(const DeviceSet&) = delete;
  DeviceSet& operator=(const DeviceSet&) = delete;
  bool valid() const { return set_ != INVALID_HANDLE_VALUE; }
  HDEVINFO get() const { return set_; }

 private:
  HDEVINFO set_;
};

std::string InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interface) {
  DWORD size = 0;
  SetupDiGetDeviceInterfaceDetailA(set, interface, nullptr, 0, &size, nullptr);
  if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return {};
  auto* detail = static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(std::calloc(1, size));
  if (detail == nullptr) return {};
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  std::string path;
  if (SetupDiGetDeviceInterfaceDetailA(set, interface, detail, size, nullptr, nullptr))
    path = detail->DevicePath;
  else
    RecordOsError("SetupDiGetDeviceInterfaceDetailA", nullptr);
  std::free(detail);
  return path;
}

UsbPrinterDevice Describe(HDEVINFO set, SP_DEVINFO_DATA* info) {
  UsbPrinterDevice device;
  SP_DEVICE_INTERFACE_DATA interface {};
  interface.cbSize = sizeof interface;
  if (!SetupDiEnumDeviceInterfaces(set, info, &kUsbPrintInterface, 0, &interface)) {
    device.usable = false;
    return device;
  }
  device.devicePath = InterfacePath(set, &interface);
  device.usable = !device.devicePath.empty();
  char id[260] = {};
  if (SetupDiGetDeviceInstanceIdA(set, info, id, sizeof id, nullptr)) device.instanceId = id;
  return device;
}

bool ListSetupApi(std::vector<UsbPrinterDevice>* devices) {
  devices->clear();
  DeviceSet set;
  if (!set.valid()) {
    RecordOsError("SetupDiGetClassDevsA", nullptr);
    return false;
  }
  for (DWORD index = 0; index < kMaxDevices; ++index) {
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    if (!SetupDiEnumDeviceInfo(set.get(), index, &info)) {
      // The end of the list, or an entry that cannot be had: either way the
      // index counts, as the selection rule counts entries.
      if (GetLastError() == ERROR_NO_MORE_ITEMS) break;
      devices->push_back(UsbPrinterDevice{{}, {}, false});
      continue;
    }
    devices->push_back(Describe(set.get(), &info));
  }
  return true;
}

constexpr UsbPrinterLister kSystemLister{ListSetupApi};

}  // namespace

const UsbPrinterLister& SystemUsbPrinterLister() {
  return kSystemLister;
}

}  // namespace kestrune::platform
