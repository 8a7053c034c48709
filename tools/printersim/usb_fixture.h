#pragma once
// The printer as the Linux usblp driver shows it, built under a root folder
// so that the library can be pointed at it (its sysfs root at ROOT/sys, its
// device root at ROOT/dev):
//
//   ROOT/sys/class/usbmisc/lpN -> ../../devices/pci0000:00/usb1/1-1/1-1:1.0/usbmisc/lpN
//   ROOT/sys/devices/pci0000:00/usb1/1-1/{idVendor,idProduct,serial}
//   ROOT/sys/devices/pci0000:00/usb1/1-1/1-1:1.0/{bInterfaceClass,...}
//   ROOT/sys/devices/pci0000:00/usb1/1-1/1-1:1.0/usbmisc/lpN/{dev,uevent}
//   ROOT/sys/devices/pci0000:00/usb1/1-1/1-1:1.0/usbmisc/lpN/device -> ../..
//   ROOT/dev/usb/lpN -> the pseudo-terminal
#include <filesystem>
#include <string>

namespace kestrune::printersim {

struct UsbIdentity {
  std::string vendor = "0416";
  std::string product = "7540";
  std::string serial = "KSIM0001";
  unsigned lpNumber = 0;
};

class UsbFixture {
 public:
  UsbFixture(std::filesystem::path root, UsbIdentity identity, std::string devicePath);
  // Removes what create() made: the files and links, then the folders that are
  // empty then (ROOT too, when it was made here).
  ~UsbFixture();
  UsbFixture(const UsbFixture&) = delete;
  UsbFixture& operator=(const UsbFixture&) = delete;

  // Builds the tree; the leftovers of a simulator that was killed are replaced.
  // False with *error on failure.
  bool create(std::string* error);

 private:
  std::filesystem::path lpName() const;
  std::filesystem::path usbDevice() const;
  std::filesystem::path interface() const;
  std::filesystem::path lpDirectory() const;
  std::filesystem::path classLink() const;
  std::filesystem::path deviceNode() const;
  void remove();

  std::filesystem::path root_;
  UsbIdentity identity_;
  std::string devicePath_;
  bool madeRoot_ = false;
};

}  // namespace kestrune::printersim
