#include "printersim/usb_fixture.h"

#include <fstream>
#include <initializer_list>
#include <system_error>

namespace kestrune::printersim {
namespace {

namespace fs = std::filesystem;

// The usblp driver's character devices: major 180, minor = the lp number.
constexpr unsigned kUsbMiscMajor = 180;
constexpr char kUsbBus[] = "devices/pci0000:00/usb1";

bool WriteFile(const fs::path& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (out.flush()) return true;
  *error = "cannot write " + path.string();
  return false;
}

bool Link(const fs::path& target, const fs::path& link, std::string* error) {
  std::error_code failure;
  fs::create_symlink(target, link, failure);
  if (!failure) return true;
  *error = "cannot link " + link.string() + ": " + failure.message();
  return false;
}

bool MakeFolders(const fs::path& path, std::string* error) {
  std::error_code failure;
  fs::create_directories(path, failure);
  if (!failure) return true;
  *error = "cannot create " + path.string() + ": " + failure.message();
  return false;
}

}  // namespace

UsbFixture::UsbFixture(fs::path root, UsbIdentity identity, std::string devicePath)
    : root_(std::move(root)), identity_(std::move(identity)), devicePath_(std::move(devicePath)) {}

UsbFixture::~UsbFixture() {
  remove();
}

fs::path UsbFixture::lpName() const {
  return "lp" + std::to_string(identity_.lpNumber);
}
fs::path UsbFixture::usbDevice() const {
  return root_ / "sys" / kUsbBus / "1-1";
}
fs::path UsbFixture::interface() const {
  return usbDevice() / "1-1:1.0";
}
fs::path UsbFixture::lpDirectory() const {
  return interface() / "usbmisc" / lpName();
}
fs::path UsbFixture::classLink() const {
  return root_ / "sys/class/usbmisc" / lpName();
}
fs::path UsbFixture::deviceNode() const {
  return root_ / "dev/usb" / lpName();
}

bool UsbFixture::create(std::string* error) {
  remove();
  std::error_code failure;
  madeRoot_ = !fs::exists(root_, failure);
  if (!MakeFolders(lpDirectory(), error) || !MakeFolders(classLink().parent_path(), error) ||
      !MakeFolders(deviceNode().parent_path(), error)) {
    return false;
  }
  std::string n = std::to_string(identity_.lpNumber);
  struct Entry {
    fs::path path;
    std::string text;
  };
  const Entry files[] = {
      {usbDevice() / "idVendor", identity_.vendor + "\n"},
      {usbDevice() / "idProduct", identity_.product + "\n"},
      {usbDevice() / "serial", identity_.serial + "\n"},
      {interface() / "bInterfaceClass", "07\n"},  // printer class, unidirectional or better
      {interface() / "bInterfaceSubClass", "01\n"},
      {interface() / "bInterfaceProtocol", "02\n"},
      {lpDirectory() / "dev", std::to_string(kUsbMiscMajor) + ":" + n + "\n"},
      {lpDirectory() / "uevent",
       "MAJOR=" + std::to_string(kUsbMiscMajor) + "\nMINOR=" + n + "\nDEVNAME=usb/lp" + n + "\n"},
  };
  for (const Entry& file : files) {
    if (!WriteFile(file.path, file.text, error)) return false;
  }
  fs::path classTarget = fs::path("../..") / kUsbBus / "1-1/1-1:1.0/usbmisc" / lpName();
  return Link("../..", lpDirectory() / "device", error) && Link(classTarget, classLink(), error) &&
         Link(devicePath_, deviceNode(), error);
}

void UsbFixture::remove() {
  std::error_code ignored;
  for (const char* file : {"idVendor", "idProduct", "serial"})
    fs::remove(usbDevice() / file, ignored);
  for (const char* file : {"bInterfaceClass", "bInterfaceSubClass", "bInterfaceProtocol"}) {
    fs::remove(interface() / file, ignored);
  }
  for (const char* file : {"dev", "uevent", "device"}) fs::remove(lpDirectory() / file, ignored);
  fs::remove(classLink(), ignored);
  fs::remove(deviceNode(), ignored);
  // Folders go only when empty, so that nothing else under the root is lost.
  for (const fs::path& folder :
       {lpDirectory(), interface() / "usbmisc", interface(), usbDevice(), usbDevice().parent_path(),
        root_ / "sys/devices/pci0000:00", root_ / "sys/devices", root_ / "sys/class/usbmisc",
        root_ / "sys/class", root_ / "sys", root_ / "dev/usb", root_ / "dev"}) {
    fs::remove(folder, ignored);
  }
  if (madeRoot_) fs::remove(root_, ignored);
}

}  // namespace kestrune::printersim
