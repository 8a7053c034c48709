// The printer's status answers through the simulator: which answers stop the
// worker per model family, how the posting operations refuse meanwhile, and
// that queued work waits and prints once the printer is ready again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrune/kestrune.h"
#include "platform/lock.h"
#include "printer/printer_api.h"
#include "printer/printer_locks.h"
#include "printer/status_check.h"
#include "printer_sim_fixture.h"
#include "scale/scale_api.h"

namespace kestrune::testing {
namespace {

constexpr const char* kEnd = "BeginPrint-Thread>>> -------Printing End -----";
constexpr const char* kKcReady = "CheckPrinterStatus>>>KC1(or KC2) Printer is ready!";
constexpr const char* kKaReady = "CheckPrinterStatus>>>KA1(or KA2) Printer is ready!";
constexpr const char* kNoAnswer = "CheckPrinterStatus>>>Can not get the printer status!";

using StatusTest = PrinterSimTest;

struct NotReadyCase {
  const char* model;
  const char* status;
  const char* cause;
  const char* ready;
};

TEST_F(StatusTest, NotReadyAnswersStopThePostingOperations) {
  const NotReadyCase cases[] = {
      {"KC1", "16", "KC1(or KC2) CheckPrinterStatus>>>Printer have paper but not closed!",
       kKcReady},
      {"KC2", "32", "KC1(or KC2) CheckPrinterStatus>>>Printer paper lost!", kKcReady},
      {"KC1", "36", "KC1(or KC2) CheckPrinterStatus>>>Printer Cover not closed!", kKcReady},
      {"KA1", "36", "CheckPrinterStatus>>>KA1(or KA2) Printer don't have paper or not closed!",
       kKaReady},
      {"KA2", "36 36 36",
       "CheckPrinterStatus>>>KA1(or KA2) Printer don't have paper or not closed!", kKaReady},
  };
  for (const NotReadyCase& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " status " + c.status);
    Start({{"Model", c.model}});
    ASSERT_TRUE(printer_.setStatus(c.status));
    ASSERT_TRUE(WaitReady(false));
    ASSERT_TRUE(WaitForStatusRequests(2)) << "the worker keeps asking";
    EXPECT_EQ(CountOf(Log(), c.cause), 1) << "logged once, not every cycle";
    EXPECT_EQ(printer::PrintText("Milk", 10), HS_FAIL);
    EXPECT_EQ(printer::BeginPrint(), HS_FAIL);
    EXPECT_EQ(printer::CutPaper(), HS_FAIL);
    EXPECT_EQ(scale::OpenCashDrawerEx(), HS_FAIL);
    for (const char* entry :
         {"PrintText>>>Printer not ready!", "BeginPrint>>>Printer not ready!",
          "CutPaper>>>Printer not ready!", "OpenCashDrawerEx>>>Printer not ready!"})
      EXPECT_EQ(CountOf(Log(), entry), 1) << entry;
    ASSERT_TRUE(printer_.setStatus("12"));
    ASSERT_TRUE(WaitReady(true));
    EXPECT_TRUE(WaitForEntry(c.ready));
    EXPECT_EQ(Printed(), "") << "nothing but status requests";
  }
}

TEST_F(StatusTest, OtherAnswersCountAsReady) {
  struct Case {
    const char* model;
    const char* status;
  } cases[] = {{"KA1", "16"}, {"KA1", "32"}, {"KC1", "12"}, {"KC1", "30"}, {"KA2", "12 36"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " status " + c.status);
    // The answer before is not ready for every model (KA1's "32" is KC1's
    // paper lost): the new model's first check, late on a loaded machine,
    // would find it and log the way back.
    ASSERT_TRUE(printer_.reset());
    Start({{"Model", c.model}});
    ASSERT_TRUE(printer_.setStatus(c.status));
    ASSERT_TRUE(WaitForStatusRequests(2));
    EXPECT_TRUE(printer::PrinterReady());
    EXPECT_EQ(printer::PrintText("Milk", 10), HS_OK);
    const long printed = CountOf(Log(), kEnd);
    ASSERT_EQ(printer::BeginPrint(), HS_OK);
    ASSERT_TRUE(WaitForEntry(kEnd, printed + 1));
    EXPECT_EQ(Printed(), "Milk\x0a");
    EXPECT_EQ(EntriesOf(Log(), "CheckPrinterStatus>>>"), std::vector<std::string>{});
  }
}

TEST_F(StatusTest, APrinterThatDoesNotAnswerCountsAsReady) {
  Start({{"Model", "KC1"}});
  ASSERT_TRUE(printer_.setStatus("none"));
  ASSERT_TRUE(WaitForEntry(kNoAnswer, 2)) << "logged on every check";
  EXPECT_TRUE(printer::PrinterReady());
  ASSERT_EQ(printer::CutPaper(), HS_OK);
  ASSERT_TRUE(WaitForEntry("CutPaper-Thread>>>Cut Paper Complete!"));
  EXPECT_EQ(Printed(), "\x1b\x6d");
}

TEST_F(StatusTest, ModelsWithoutAStatusAreNeverAsked) {
  for (const char* model : {"KB1", "KD1", "KE1"}) {
    SCOPED_TRACE(model);
    Start({{"Model", model}});
    ASSERT_TRUE(printer_.setStatus("36"));
    ASSERT_EQ(printer::PrintText("Milk", 10), HS_OK);
    ASSERT_EQ(printer::BeginPrint(), HS_OK);
    ASSERT_EQ(printer::CutPaper(), HS_OK);
    ASSERT_TRUE(WaitForEntry("CutPaper-Thread>>>Cut Paper Complete!"));
    EXPECT_EQ(printer_.count("status"), 0);
    EXPECT_EQ(Printed(), "Milk\x0a\x1b\x6d");
  }
}

TEST_F(StatusTest, QueuedWorkWaitsUntilThePrinterIsReady) {
  Start({{"Model", "KC1"}});
  {
    // Between two cycles: the work is queued while the printer was ready, and
    // the next check finds the cover open.
    platform::LockGuard port(printer::CSPrinterPort);
    ASSERT_EQ(printer::PrintText("Milk", 10), HS_OK);
    ASSERT_EQ(printer::BeginPrint(), HS_OK);
    ASSERT_EQ(printer::CutPaper(), HS_OK);
    ASSERT_TRUE(printer_.setStatus("16"));
  }
  ASSERT_TRUE(WaitReady(false));
  ASSERT_TRUE(WaitForStatusRequests(3));
  EXPECT_EQ(Printed(), "") << "the tasks wait";
  EXPECT_EQ(CountOf(Log(), kEnd), 0);
  ASSERT_TRUE(printer_.setStatus("12"));
  ASSERT_TRUE(WaitForEntry("CutPaper-Thread>>>Cut Paper Complete!"));
  EXPECT_EQ(Printed(), "Milk\x0a\x1b\x6d");
  EXPECT_EQ(CountOf(Log(), kKcReady), 1);
}

TEST_F(StatusTest, AnEnabledPrinterStatusSendsNoRequest) {
  Start({{"Model", "KC1"}, {"POSPrinter/PrinterStatus", "Enable"}});
  ASSERT_TRUE(printer_.setStatus("16"));
  for (const char* text : {"one", "two"}) {
    ASSERT_EQ(printer::PrintText(text, 10), HS_OK);
    const long printed = CountOf(Log(), kEnd);
    ASSERT_EQ(printer::BeginPrint(), HS_OK);
    ASSERT_TRUE(WaitForEntry(kEnd, printed + 1));
  }
  // The end entry follows the write; the simulator may not have read it yet.
  ASSERT_TRUE(printer_.sync());
  EXPECT_EQ(printer_.count("status"), 0);
  EXPECT_EQ(printer_.received(), "one\x0atwo\x0a");
  EXPECT_EQ(EntriesOf(Log(), "CheckPrinterStatus>>>"), std::vector<std::string>{})
      << "the flag was 1 already";
}

TEST_F(StatusTest, EnablingPrinterStatusMakesANotReadyPrinterReady) {
  Start({{"Model", "KC1"}});
  ASSERT_TRUE(printer_.setStatus("32"));
  ASSERT_TRUE(WaitReady(false));
  WriteConfig({{"Model", "KC1"}, {"POSPrinter/PrinterStatus", "Enable"}});
  ASSERT_EQ(printer::OpenPrinter(), HS_OK);
  ASSERT_TRUE(WaitReady(true));
  EXPECT_TRUE(WaitForEntry(
      "CheckPrinterStatus>>>Printer is on multiProcess,stop check the printer status!"));
}

}  // namespace
}  // namespace kestrune::testing
