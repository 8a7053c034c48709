#include <atomic>

#include "platform/usb_printers.h"

namespace kestrune::platform {
namespace {

constinit std::atomic<const UsbPrinterLister*> gInstalled{nullptr};

}  // namespace

bool ListUsbPrinters(std::vector<UsbPrinterDevice>* devices) {
  const UsbPrinterLister* lister = gInstalled.load(std::memory_order_acquire);
  return (lister != nullptr ? *lister : SystemUsbPrinterLister()).list(devices);
}

const UsbPrinterLister* SetUsbPrinterLister(const UsbPrinterLister* lister) {
  const UsbPrinterLister* previous = gInstalled.exchange(lister, std::memory_order_acq_rel);
  return previous != nullptr ? previous : &SystemUsbPrinterLister();
}

}  // namespace kestrune::platform
