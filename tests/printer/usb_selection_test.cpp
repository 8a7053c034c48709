// The rule that picks the built-in printer among the USB printer-class devices.
#include "printer/usb_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::printer {
namespace {

struct IdCase {
  const char* id;
  bool accepted;
};

class UsbIdTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(UsbIdTest, AcceptedOnlyForTheBuiltInPrinter) {
  EXPECT_EQ(AcceptedInstanceId(GetParam().id), GetParam().accepted) << GetParam().id;
}

INSTANTIATE_TEST_SUITE_P(
    Ids, UsbIdTest,
    ::testing::Values(IdCase{"USB\\VID_0416&PID_7540\\5&1A2B", true},
                      IdCase{"USB\\VID_0483&PID_7540\\X", true},
                      IdCase{"usb\\vid_0416&pid_7540\\5&1a2b", true},
                      IdCase{"USB\\VID_0416&PID_5011\\X", false},
                      IdCase{"USB\\VID_1234&PID_7540\\X", false},
                      IdCase{"USBPRINT\\KESTRUNE\\7&123", false},  // a printer-class child device
                      IdCase{"USB\\VID_0416&PID_7540", false},     // no instance segment
                      IdCase{"LPTENUM\\PRINTER\\1", true},         // not USB: taken without checks
                      IdCase{"", true}));

TEST(UsbIdsTest, VendorAndProductComeFromTheirPositions) {
  UsbIds ids = ParseUsbIds("USB\\VID_0416&PID_7540\\5&1A2B");
  EXPECT_EQ(ids.vendor, "0416");
  EXPECT_EQ(ids.product, "7540");
  ids = ParseUsbIds("USB\\NOTHING");
  EXPECT_EQ(ids.vendor, "");  // neither "VID_" nor "PID_": empty texts, never a stray slice
  EXPECT_EQ(ids.product, "");
}

std::vector<platform::UsbPrinterDevice> Entries(const std::vector<std::string>& ids) {
  std::vector<platform::UsbPrinterDevice> entries;
  for (std::size_t i = 0; i < ids.size(); ++i)
    entries.push_back({"dev" + std::to_string(i), ids[i], true});
  return entries;
}

TEST(UsbSelectionTest, TriesAcceptedDevicesInOrderAndSkipsOnesThatDoNotOpen) {
  auto entries = Entries(
      {"USB\\VID_1234&PID_7540\\A", "USB\\VID_0416&PID_7540\\B", "USB\\VID_0483&PID_7540\\C"});
  std::vector<std::string> tried;
  int chosen = SelectUsbPrinter(entries, [&](const std::string& path) {
    tried.push_back(path);
    return path == "dev2";  // the first accepted device is held by another program
  });
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(tried, (std::vector<std::string>{"dev1", "dev2"}));
}

TEST(UsbSelectionTest, TheTwentyFirstDeviceIsNeverExamined) {
  std::vector<std::string> ids(20, "USB\\VID_1234&PID_0001\\X");
  ids.push_back("USB\\VID_0416&PID_7540\\LAST");
  int opens = 0;
  EXPECT_EQ(SelectUsbPrinter(Entries(ids),
                             [&](const std::string&) {
                               ++opens;
                               return true;
                             }),
            -1);
  EXPECT_EQ(opens, 0);
}

TEST(UsbSelectionTest, EntriesWithoutInterfaceOrIdAreSkipped) {
  auto entries = Entries({"USB\\VID_0416&PID_7540\\A", "", "USB\\VID_0416&PID_7540\\C"});
  entries[0].usable = false;
  EXPECT_EQ(SelectUsbPrinter(entries, [](const std::string&) { return true; }), 2);
  EXPECT_EQ(SelectUsbPrinter({}, [](const std::string&) { return true; }), -1);
}

}  // namespace
}  // namespace kestrune::printer
