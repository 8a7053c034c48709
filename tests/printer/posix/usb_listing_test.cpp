// The usblp printers of a sysfs tree, as the kernel lays it out, listed in the
// order of their numbers and named by the instance-id text SetupAPI would give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/usb_printers.h"
#include "printer/usb_selection.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text << "\n";
}

// One printer interface under a USB device directory named `port` (such as "1-3").
void AddPrinter(const fs::path& root, int lp, const std::string& port, const std::string& vendor,
                const std::string& product, const std::string& serial) {
  const fs::path device = root / "sys/devices/pci0000:00/usb1" / port;
  const fs::path interface = device / (port + ":1.0");
  const std::string name = "lp" + std::to_string(lp);
  fs::create_directories(interface / "usbmisc" / name);
  fs::create_directory_symlink("../..", interface / "usbmisc" / name / "device");
  WriteText(device / "idVendor", vendor);
  WriteText(device / "idProduct", product);
  if (!serial.empty()) WriteText(device / "serial", serial);
  fs::create_directories(root / "sys/class/usbmisc");
  fs::create_directory_symlink(interface / "usbmisc" / name, root / "sys/class/usbmisc" / name);
}

class UsbListingTest : public ::testing::Test {
 protected:
  std::vector<platform::UsbPrinterDevice> List() {
    ScopedEnvironment sys("KESTRUNE_SYSFS_ROOT", (dir_.Path() / "sys").string());
    ScopedEnvironment dev("KESTRUNE_DEV_ROOT", (dir_.Path() / "dev").string());
    std::vector<platform::UsbPrinterDevice> devices;
    EXPECT_TRUE(platform::ListUsbPrinters(&devices));
    return devices;
  }
  TempDir dir_;
};

TEST_F(UsbListingTest, PrintersAreListedByNumberWithTheirIds) {
  AddPrinter(dir_.Path(), 10, "1-4", "1234", "0001", "TEN");
  AddPrinter(dir_.Path(), 1, "1-2", "0483", "7540", "");
  AddPrinter(dir_.Path(), 0, "1-1", "0416", "7540", "KSIM0001");
  auto devices = List();
  ASSERT_EQ(devices.size(), 3u);
  const std::string dev = (dir_.Path() / "dev/usb").string();
  EXPECT_EQ(devices[0].devicePath, dev + "/lp0");
  EXPECT_EQ(devices[0].instanceId, "USB\\VID_0416&PID_7540\\KSIM0001");
  EXPECT_EQ(devices[1].instanceId, "USB\\VID_0483&PID_7540\\1-2");  // no serial: bus and port
  EXPECT_EQ(devices[2].devicePath, dev + "/lp10");
  EXPECT_EQ(devices[2].instanceId, "USB\\VID_1234&PID_0001\\TEN");
  for (const auto& device : devices) EXPECT_TRUE(device.usable);

  std::vector<std::string> tried;
  int chosen = printer::SelectUsbPrinter(devices, [&](const std::string& path) {
    tried.push_back(path);
    return path.ends_with("/lp1");
  });
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(tried, (std::vector<std::string>{dev + "/lp0", dev + "/lp1"}));
}

TEST_F(UsbListingTest, ABrokenLinkIsAnUnusableEntryAndNoDriverIsAnEmptyList) {
  EXPECT_TRUE(List().empty());
  fs::create_directories(dir_.Path() / "sys/class/usbmisc");
  fs::create_directory_symlink(dir_.Path() / "nowhere", dir_.Path() / "sys/class/usbmisc/lp3");
  auto devices = List();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_FALSE(devices[0].usable);
}

}  // namespace
}  // namespace kestrune::test
