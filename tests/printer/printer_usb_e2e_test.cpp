// The USB kind of the printer port against the simulator: on Linux the
// simulator shows itself as usblp printer lp0 in a tree of its own; under Wine,
// where no folder can stand in for the system's device list, a list of one
// printer whose device path is the simulator's serial port.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrune/kestrune.h"
#include "platform/usb_printers.h"
#include "printer/printer_api.h"
#include "printer/printer_port.h"
#include "printer_sim_fixture.h"
#include "scale/scale_api.h"
#include "support/under_wine.h"

namespace kestrune::testing {
namespace {

constexpr const char* kEnd = "BeginPrint-Thread>>> -------Printing End -----";

bool ListSimulatorAsUsbPrinter(std::vector<platform::UsbPrinterDevice>* devices) {
  devices->push_back(
      {"\\\\.\\" + test::PrinterClient::PortName(), "USB\\VID_0416&PID_7540\\KSIM0001", true});
  return true;
}
constexpr platform::UsbPrinterLister kSimulatorLister{ListSimulatorAsUsbPrinter};

class UsbTest : public PrinterSimTest {
 protected:
  void SetUp() override {
    PrinterSimTest::SetUp();
    if (HasFatalFailure()) return;
    if (test::UnderWine()) {
      previous_ = platform::SetUsbPrinterLister(&kSimulatorLister);
      replaced_ = true;
    } else if (test::PrinterClient::UsbRoot().empty()) {
      GTEST_SKIP() << "the simulator shows no USB printer tree";
    }
  }
  void TearDown() override {
    PrinterSimTest::TearDown();
    // The worker lists printers on every cycle: the next test's configuration
    // takes it off USB before the list goes.
    if (replaced_) platform::SetUsbPrinterLister(previous_);
  }
  const platform::UsbPrinterLister* previous_ = nullptr;
  bool replaced_ = false;
};

TEST_F(UsbTest, AReceiptIsPrintedThroughTheUsbKind) {
  Start({{"Model", "KC1"}, {"POSPrinter/PortName", "USB"}, {"POSPrinter/AutoCut", "Enable"}});
  ASSERT_EQ(printer::PrintText("TOTAL", 45), HS_OK);
  ASSERT_EQ(printer::PrintText("Milk", 10), HS_OK);
  ASSERT_EQ(printer::BeginPrint(), HS_OK);
  ASSERT_TRUE(WaitForEntry(kEnd));
  EXPECT_EQ(Printed(),
            Bytes({"\x1d\x21\x02", "TOTAL", "\x0a\x0d\x1b\x40", "Milk", "\x1b\x6d", "\x0a"}));
  EXPECT_GT(printer_.count("status"), 0) << "the status is asked over USB too";
}

TEST_F(UsbTest, TheStatusIsReadThroughTheUsbKind) {
  Start({{"Model", "KC1"}, {"POSPrinter/PortName", "USB"}});
  ASSERT_TRUE(printer_.setStatus("32"));
  ASSERT_TRUE(WaitReady(false));
  EXPECT_TRUE(WaitForEntry("KC1(or KC2) CheckPrinterStatus>>>Printer paper lost!"));
  EXPECT_EQ(printer::PrintText("Milk", 10), HS_FAIL);
  ASSERT_TRUE(printer_.setStatus("12"));
  ASSERT_TRUE(WaitReady(true));
  ASSERT_EQ(scale::OpenCashDrawerEx(), HS_OK);
  ASSERT_TRUE(WaitForEntry("OpenCashDrawerEx-Thread>>>Open Printer Cash Drawer Success"));
  EXPECT_EQ(Printed(), std::string("\x1b\x70\x00\xc8\xe8", 5));
}

TEST_F(UsbTest, ASilentUsbPrinterCountsAsReady) {
  // The USB read is bounded, so the worker keeps cycling.
  Start({{"Model", "KA1"}, {"POSPrinter/PortName", "USB"}});
  ASSERT_TRUE(printer_.setStatus("none"));
  ASSERT_TRUE(WaitForEntry("CheckPrinterStatus>>>Can not get the printer status!", 2));
  ASSERT_EQ(printer::CutPaper(), HS_OK);
  ASSERT_TRUE(WaitForEntry("CutPaper-Thread>>>Cut Paper Complete!"));
  EXPECT_EQ(Printed(), "\x1b\x6d");
}

}  // namespace
}  // namespace kestrune::testing
