// OpenPrinter against the printer simulator: the start-up commands after a
// change of the configuration file, the reopen, its failures and the port
// names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestrune/kestrune.h"
#include "printer/print_queue.h"
#include "printer/printer_api.h"
#include "printer_sim_fixture.h"

namespace kestrune::testing {
namespace {

constexpr const char* kSuccess = "OpenPrinter>>Open Printer Success.";
constexpr const char* kClosePort = "OpenPrinter>>>ClosePort.";
constexpr const char* kFailed = "OpenPrinter>>>Failed to OpenCommPort.";
constexpr const char* kEnd = "BeginPrint-Thread>>> -------Printing End -----";

// The printer status is not asked, so the line carries only what OpenPrinter
// and the tasks send.
Settings Quiet(const char* model, const char* paperWidth, const char* baudRate = "38400") {
  return {{"Model", model},
          {"POSPrinter/PaperWidth", paperWidth},
          {"POSPrinter/BaudRate", baudRate},
          {"POSPrinter/PrinterStatus", "Enable"}};
}

class OpenTest : public PrinterSimTest {
 protected:
  void SetUp() override {
    PrinterSimTest::SetUp();
    if (HasFatalFailure()) return;
    // Some earlier OpenPrinter started the worker, or this one does.
    Start(Quiet("KC1", "80mm"));
  }
  void ExpectPrints() {
    ASSERT_EQ(printer::PrintText("Milk", 10), HS_OK);
    const long printed = CountOf(Log(), kEnd);
    ASSERT_EQ(printer::BeginPrint(), HS_OK);
    ASSERT_TRUE(WaitForEntry(kEnd, printed + 1));
  }
};

TEST_F(OpenTest, AnUnchangedFileSendsNothing) {
  LoadConfig(Quiet("KC1", "58mm"));  // as loaded at attach
  StartRecording();
  EXPECT_EQ(printer::OpenPrinter(), HS_OK);
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(Log(), std::vector<std::string>{kSuccess});
}

TEST_F(OpenTest, APaperWidthChangeInitialisesThePrinter) {
  struct Case {
    const char* model;
    const char* from;
    const char* to;
    std::string bytes;
    std::vector<std::string> entries;
  } cases[] = {
      {"KC1",
       "80mm",
       "58mm",
       std::string("\x1b\x40\x1b\x4e\x0a\x01", 6),
       {kClosePort, "OpenPrinter>>>Do printer init.", "OpenPrinter>>>Set paper width to 58mm.",
        kSuccess, kSuccess}},
      {"KC2",
       "58mm",
       "80mm",
       std::string("\x1b\x40\x1b\x4e\x0a\x00", 6),
       {kClosePort, "OpenPrinter>>>Do printer init.", "OpenPrinter>>>Set paper width to 80mm.",
        kSuccess, kSuccess}},
      {"KA1",
       "80mm",
       "58mm",
       "\x1b\x40",
       {kClosePort, "OpenPrinter>>>Do printer init.", kSuccess, kSuccess}},
      {"KB1",
       "58mm",
       "80mm",
       "\x1b\x40",
       {kClosePort, "OpenPrinter>>>Do printer init.", kSuccess, kSuccess}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.from + " to " + c.to);
    LoadConfig(Quiet(c.model, c.from));
    ASSERT_EQ(printer::OpenPrinter(), HS_OK);
    WriteConfig(Quiet(c.model, c.to));
    StartRecording();
    EXPECT_EQ(printer::OpenPrinter(), HS_OK);
    EXPECT_EQ(Printed(), c.bytes);
    EXPECT_EQ(Log(), c.entries);
  }
}

TEST_F(OpenTest, ABaudRateChangeReopensThePortWithoutCommands) {
  LoadConfig(Quiet("KC1", "58mm", "38400"));
  WriteConfig(Quiet("KC1", "58mm", "19200"));
  StartRecording();
  EXPECT_EQ(printer::OpenPrinter(), HS_OK);
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(Log(), (std::vector<std::string>{kClosePort, kSuccess}));
  ExpectPrints();
  EXPECT_EQ(Printed(), "Milk\x0a");
}

TEST_F(OpenTest, ASecondOpenStartsNoSecondWorker) {
  ASSERT_TRUE(printer::gPrintQueue.worker.Started());
  StartRecording();
  EXPECT_EQ(printer::OpenPrinter(), HS_OK);
  EXPECT_EQ(printer::OpenPrinter(), HS_OK);
  ExpectPrints();
  EXPECT_EQ(CountOf(Log(), "ThreadFun>>>Printer thread start!"), 0);
  EXPECT_EQ(Printed(), "Milk\x0a") << "one worker printed it once";
}

TEST_F(OpenTest, AChangedPortThatCannotBeOpenedFails) {
  for (const char* port : {"COM", "usb", "LPT1", "COM0"}) {
    SCOPED_TRACE(port);
    Settings settings = Quiet("KC1", "80mm");
    settings.push_back({"POSPrinter/PortName", port});
    WriteConfig(settings);
    StartRecording();
    EXPECT_EQ(printer::OpenPrinter(), HS_FAIL);
    // The worker, which goes on with the port it had, may have logged its own
    // outage by now on a busy machine; that entry is the outage test's.
    std::vector<std::string> log = Log();
    std::erase(log, std::string("ThreadFun>>>Failed to OpenCommPort."));
    EXPECT_EQ(log, (std::vector<std::string>{kClosePort, kFailed}));
    EXPECT_EQ(Printed(), "");
    // The printer is back with the next good configuration.
    Start(Quiet("KC1", "80mm"));
    ExpectPrints();
  }
}

TEST_F(OpenTest, ASettingOf20CharactersIsRefused) {
  struct Case {
    const char* setting;
    std::string text;
    int result;
  } cases[] = {
      {"POSPrinter/BaudRate", std::string(20, '9'), HS_FAIL},
      {"POSPrinter/FlowControl", std::string(25, 'N'), HS_FAIL},
      {"POSPrinter/PaperWidth", std::string(20, '8'), HS_FAIL},
      {"POSPrinter/BaudRate", std::string(19, '9'),
       HS_OK},  // an unknown rate: the line keeps its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " of " + std::to_string(c.text.size()));
    // A refused text stays loaded: the next open compares against it.
    Start(Quiet("KC1", "80mm"));
    Settings settings = Quiet("KC1", "80mm");
    settings.push_back({c.setting, c.text});
    WriteConfig(settings);
    StartRecording();
    EXPECT_EQ(printer::OpenPrinter(), c.result);
    if (c.result == HS_FAIL) {
      EXPECT_EQ(Log(), (std::vector<std::string>{"OpenPrinter>>>" + std::string(c.setting) +
                                                     " is longer than 19 characters!",
                                                 kFailed}));
    } else {
      ExpectPrints();
      EXPECT_EQ(Printed(), "Milk\x0a");
    }
    EXPECT_EQ(Printed().find("\x1b\x40"), std::string::npos);
  }
}

TEST_F(OpenTest, TheTwoDigitPortIsOpened) {
  // The simulator sits on a port above 9, so its first digit names another port.
  ASSERT_GE(test::PrinterClient::PortNumber(), 10u);
  Start(Quiet("KC1", "80mm"));
  ExpectPrints();
  EXPECT_EQ(Printed(), "Milk\x0a");
}

// A reopen after a configuration change waits for this process's worker to
// finish the cycle in which it writes: a paced receipt of three blocks (about
// 2.6 s on a KA1 at 9600 baud) arrives whole, and only then is the port closed
// and opened again. Closing it under the worker would cut the receipt or write
// to a closed device.
TEST_F(OpenTest, AReopenWaitsForTheWorkerThatIsWriting) {
  LoadConfig(Quiet("KA1", "80mm", "9600"));
  ASSERT_EQ(printer::OpenPrinter(), HS_OK);
  const std::string line(2100, 'x');
  StartRecording();
  ASSERT_EQ(printer::PrintText(line.c_str(), 10), HS_OK);
  ASSERT_EQ(printer::BeginPrint(), HS_OK);
  ASSERT_TRUE(WaitUntil([&] { return printer_.count("bytes") >= 1024; }));
  WriteConfig(Quiet("KA1", "80mm", "19200"));
  EXPECT_EQ(printer::OpenPrinter(), HS_OK);
  // OpenPrinter returned: the worker's writing cycle was over before the reopen.
  EXPECT_EQ(Printed(), line + "\x0a");
  const std::vector<std::string> log = Log();
  const auto end = std::find(log.begin(), log.end(), kEnd);
  const auto reopen = std::find(log.begin(), log.end(), kClosePort);
  ASSERT_NE(end, log.end());
  ASSERT_NE(reopen, log.end());
  EXPECT_LT(end - log.begin(), reopen - log.begin());
}

}  // namespace
}  // namespace kestrune::testing
