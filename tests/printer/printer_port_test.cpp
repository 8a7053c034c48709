// The printer port on a scripted serial device: which port a configuration
// opens, and how serial writes are cut into blocks and paced.
#include "printer/printer_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/shared_record.h"
#include "config/settings.h"
#include "printer/printer_slots.h"
#include "support/fake_device.h"
#include "support/instant_clock.h"

namespace kestrune::test {
namespace {

using config::Setting;
using printer::g_PrinterPort;

struct Line {
  const char* model = "KA1";
  const char* port = "COM7";
  const char* baud = "9600";
  const char* flow = "None";
  const char* paper = "80mm";
};

void ShareSettings(const Line& line) {
  printer::PrinterSlots slots;
  slots.text = {line.model, line.port, line.baud, "8", "0", "1", line.flow, line.paper};
  printer::WritePrinterSlots(slots);
}

class PrinterPortTest : public ::testing::Test {
 protected:
  void TearDown() override {
    g_PrinterPort.ClosePort();
    config::ClearSettings();
  }
  FakeDevice device_;
  FakePort port_{device_, 7};
  InstantClock clock_;
};

struct PacingCase {
  const char* name;
  Line line;
  const char* ownFlowSetting;
  std::size_t length;
  std::vector<uint32_t> sleeps;
  int writes;
};

class PacedWriteTest : public PrinterPortTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(PacedWriteTest, BlocksAndWaitsFollowTheTable) {
  const PacingCase& c = GetParam();
  config::SetSetting(Setting::PrinterFlowControl, c.ownFlowSetting);
  ShareSettings(c.line);
  ASSERT_EQ(printer::OpenCommPort(), 1);
  device_.takeWritten();
  const int writesBefore = device_.count(FakeDevice::Call::Write);
  clock_.clearSleeps();
  const std::string data(c.length, 'x');
  EXPECT_EQ(g_PrinterPort.WritePort(data.data(), data.size()), 1);
  EXPECT_EQ(device_.takeWritten(), data);
  EXPECT_EQ(clock_.sleeps(), c.sleeps);
  EXPECT_EQ(device_.count(FakeDevice::Call::Write) - writesBefore, c.writes);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PacedWriteTest,
    ::testing::Values(
        PacingCase{"Ka1At9600", {}, "None", 2100, {1305, 1305, 66}, 3},
        PacingCase{"TwoFullBlocksEndInAnEmptyWrite", {}, "None", 2048, {1305, 1305}, 2},
        PacingCase{"Kc1NarrowAt38400",
                   {"KC1", "COM7", "38400", "None", "58mm"},
                   "None",
                   1500,
                   {290, 135},
                   2},
        PacingCase{
            "Kc1WideAt115200", {"KC1", "COM7", "115200", "None", "80mm"}, "None", 1024, {79}, 1},
        PacingCase{"Kc1OtherWidthIsNotPaced",
                   {"KC1", "COM7", "19200", "None", "76mm"},
                   "None",
                   2100,
                   {},
                   1},
        PacingCase{
            "UnknownRateCutsBlocksWithoutWaits", {"KA1", "COM7", "4800"}, "None", 2100, {}, 3},
        PacingCase{"HardwareFlowControlIsNotPaced",
                   {"KA1", "COM7", "9600", "CTS/RTS"},
                   "CTS/RTS",
                   2100,
                   {},
                   1},
        PacingCase{"DtrDsrIsNoFlowControl",
                   {"KA1", "COM7", "9600", "DTR/DSR"},
                   "DTR/DSR",
                   1100,
                   {1305, 96},
                   2},
        PacingCase{"SharedFlowButOwnSettingNone",
                   {"KA1", "COM7", "9600", "CTS/RTS"},
                   "None",
                   1100,
                   {1305, 96},
                   2},
        PacingCase{"Ka2IsNotPaced", {"KA2", "COM7", "9600"}, "None", 2100, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterPortTest, PortNamesOpenTheirKinds) {
  FakeDevice twelve;
  FakePort port12(twelve, 12);
  Line line;
  line.port = "COM12";  // all the digits are read
  ShareSettings(line);
  EXPECT_EQ(printer::OpenCommPort(), 1);
  EXPECT_EQ(g_PrinterPort.PortType(), printer::kPortSerial);
  EXPECT_EQ(twelve.openHandles(), 1);
  EXPECT_EQ(device_.openHandles(), 0);
  EXPECT_EQ(g_PrinterPort.ClosePort(), 1);
  EXPECT_EQ(g_PrinterPort.ClosePort(), 0);  // no kind is current
  EXPECT_EQ(twelve.openHandles(), 0);
  for (const char* name : {"usb", "COM", "LPT1", ""}) {
    line.port = name;
    ShareSettings(line);
    EXPECT_EQ(printer::OpenCommPort(), 0) << name;
    EXPECT_EQ(g_PrinterPort.PortType(), printer::kPortClosed) << name;
  }
}

TEST_F(PrinterPortTest, ReopeningAnOpenPortKeepsItAndRefreshesTheLine) {
  Line line;
  ShareSettings(line);
  ASSERT_EQ(printer::OpenCommPort(), 1);
  line.baud = "19200";
  line.model = "KC1";
  ShareSettings(line);
  EXPECT_EQ(printer::OpenCommPort(), 1);
  EXPECT_EQ(device_.count(FakeDevice::Call::Open), 1);
  EXPECT_EQ(g_PrinterPort.BaudRate(), 19200u);
  EXPECT_EQ(config::GetSetting(Setting::Model),
            "KC1");  // the shared model overwrites this process's
}

TEST_F(PrinterPortTest, ReadsReportWhetherAByteCame) {
  ShareSettings(Line{});
  ASSERT_EQ(printer::OpenCommPort(), 1);
  unsigned char reply[3] = {};
  EXPECT_EQ(g_PrinterPort.ReadPort(reply, 3), 0);
  device_.queueInput("\x12");
  EXPECT_EQ(g_PrinterPort.ReadPort(reply, 3), 1);
  EXPECT_EQ(reply[0], 0x12);
  EXPECT_EQ(g_PrinterPort.PurgePort(), 1);
  EXPECT_EQ(device_.lastPurgeFlags(), 12u);
}

}  // namespace
}  // namespace kestrune::test
