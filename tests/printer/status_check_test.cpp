// The worker's status check on a scripted printer: which models are asked,
// which replies stop printing, and that a cause is logged once, not per cycle.
#include "printer/status_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "printer/printer_port.h"
#include "printer/printer_slots.h"
#include "printer_fixture.h"
#include "support/fake_device.h"

namespace kestrune::test {
namespace {

using config::Setting;

const std::string kRequest = "\x10\x04\x02";

struct Step {
  const char* reply;  // what the printer answers this time; nullptr: nothing
  bool ready;
  std::vector<std::string> entries;  // new printer-log entries
};

struct StatusCase {
  const char* name;
  const char* model;
  const char* printerStatus;
  std::vector<Step> steps;
  bool asks = true;
};

const char* kKcReady = "CheckPrinterStatus>>>KC1(or KC2) Printer is ready!";
const char* kKaReady = "CheckPrinterStatus>>>KA1(or KA2) Printer is ready!";
const char* kNoReply = "CheckPrinterStatus>>>Can not get the printer status!";

class StatusCheckTest : public PrinterBookkeepingTest,
                        public ::testing::WithParamInterface<StatusCase> {
 protected:
  void SetUp() override {
    PrinterBookkeepingTest::SetUp();
    printer::ResetPrinterReady();
  }
  void TearDown() override {
    printer::g_PrinterPort.ClosePort();
    printer::ResetPrinterReady();
    PrinterBookkeepingTest::TearDown();
  }
  FakeDevice device_;
  FakePort port_{device_, 7};
};

TEST_P(StatusCheckTest, RepliesSetTheFlagAndLogCausesOnce) {
  const StatusCase& c = GetParam();
  config::SetSetting(Setting::PrinterPortName, "COM7");
  config::SetSetting(Setting::PrinterStatus, c.printerStatus);
  printer::PrinterSlots slots;
  slots.text = {c.model, "COM7", "9600", "8", "0", "1", "None", "80mm"};
  printer::WritePrinterSlots(slots);
  ASSERT_EQ(printer::OpenCommPort(), 1);
  printer::StatusMemory memory;
  std::size_t logged = 0;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    device_.takeWritten();
    device_.clearRules();
    if (step.reply != nullptr) device_.whenReceived(kRequest, step.reply);
    EXPECT_EQ(printer::CheckPrinterStatus(memory), step.ready) << "step " << i;
    EXPECT_EQ(printer::PrinterReady(), step.ready) << "step " << i;
    EXPECT_EQ(device_.takeWritten(), c.asks ? kRequest : std::string()) << "step " << i;
    const std::vector<std::string> lines = LogLines();
    std::vector<std::string> fresh(
        lines.begin() + static_cast<long>(std::min(logged, lines.size())), lines.end());
    EXPECT_EQ(fresh, step.entries) << "step " << i;
    logged = lines.size();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, StatusCheckTest,
    ::testing::Values(
        StatusCase{"Kc1CoverOpenThenClosed",
                   "KC1",
                   "Disable",
                   {{"\x16",
                     false,
                     {"KC1(or KC2) CheckPrinterStatus>>>Printer have paper but not closed!"}},
                    {"\x16", false, {}},
                    {"\x12", true, {kKcReady}},
                    {"\x12", true, {}}}},
        StatusCase{"Kc2CauseLoggedOnlyWhenLeavingReady",
                   "KC2",
                   "Disable",
                   {{"\x36", false, {"KC1(or KC2) CheckPrinterStatus>>>Printer Cover not closed!"}},
                    {"\x32", false, {}}}},
        StatusCase{"Kc1NoReplyCountsAsReady",
                   "KC1",
                   "Disable",
                   {{nullptr, true, {kNoReply}}, {nullptr, true, {kNoReply}}}},
        StatusCase{
            "Ka1PaperOutLoggedAgainAfterReady",
            "KA1",
            "Disable",
            {{"\x36",
              false,
              {"CheckPrinterStatus>>>KA1(or KA2) Printer don't have paper or not closed!"}},
             {"\x36", false, {}},
             {"\x12", true, {kKaReady}},
             {"\x36\x12\x12",
              false,
              {"CheckPrinterStatus>>>KA1(or KA2) Printer don't have paper or not closed!"}}}},
        StatusCase{"Ka2OnlyThirtySixStops", "KA2", "Disable", {{"\x32", true, {}}}},
        StatusCase{"StatusEnableNeverAsks", "KC1", "Enable", {{"\x16", true, {}}}, false},
        StatusCase{"Kb1IsNeverAsked", "KB1", "Disable", {{"\x16", true, {}}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusCheckTest, StatusEnableLogsOnlyWhenItEndsANotReadySpell) {
  config::SetSetting(Setting::PrinterPortName, "COM7");
  config::SetSetting(Setting::PrinterStatus, "Disable");
  printer::PrinterSlots slots;
  slots.text = {"KC1", "COM7", "9600", "8", "0", "1", "None", "80mm"};
  printer::WritePrinterSlots(slots);
  ASSERT_EQ(printer::OpenCommPort(), 1);
  printer::StatusMemory memory;
  device_.whenReceived(kRequest, "\x32");
  EXPECT_FALSE(printer::CheckPrinterStatus(memory));
  config::SetSetting(Setting::PrinterStatus, "Enable");
  EXPECT_TRUE(printer::CheckPrinterStatus(memory));
  EXPECT_TRUE(printer::CheckPrinterStatus(memory));
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{
                "KC1(or KC2) CheckPrinterStatus>>>Printer paper lost!",
                "CheckPrinterStatus>>>Printer is on multiProcess,stop check the printer "
                "status!"}));
}

TEST_F(StatusCheckTest, APortThatIsNeitherSerialNorUsbIsNotReadyWithoutAnEntry) {
  config::SetSetting(Setting::PrinterPortName, "LPT1");
  config::SetSetting(Setting::PrinterStatus, "Disable");
  config::SetSetting(Setting::Model, "KA1");
  printer::StatusMemory memory;
  EXPECT_FALSE(printer::CheckPrinterStatus(memory));
  EXPECT_FALSE(printer::PrinterReady());
  EXPECT_TRUE(LogLines().empty());
}

}  // namespace
}  // namespace kestrune::test
