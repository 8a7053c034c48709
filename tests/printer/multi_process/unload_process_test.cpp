// A process that unloads the library, or ends, while its worker is in the
// middle of a receipt (or cycling with nothing to do) goes on and exits with
// status 0. Where the shared object is linked nodelete the unload leaves it
// mapped and the receipt may finish; where it really goes, the worker is
// ended at its next pause or after a bounded moment, and the receipt stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/process_environment.h"
#include "harness/test_instance.h"
#include "multi_process/bounded_wait.h"
#include "multi_process/printer_terminal.h"
#include "multi_process/receipt_lines.h"
#include "support/printer_client.h"

namespace kestrune::test {
namespace {

struct LeaveCase {
  const char* name;
  int receiptLines;  // 0: the worker only cycles
  bool unload;       // unload, linger, then return from main; else return at once
};

class LeaveWhilePrinting : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveWhilePrinting, ProcessGoesOnAndExitsZero) {
  const LeaveCase& leave = GetParam();
  const FreshInstance instance;
  PrinterClient printer;
  ASSERT_TRUE(printer.connected()) << "no printer simulator";
  ASSERT_TRUE(printer.reset());
  // Paced writes: a 400-line receipt takes seconds, so it is caught mid-way.
  const PrinterTerminal terminal(PrinterSetup{"KA1", "115200"});
  ASSERT_TRUE(terminal.ready()) << "no library or printer port";
  ChildProcess holder(PathFromEnvironment("KESTRUNE_TEST_PRINTER_HOLDER"),
                      {terminal.libraryPath()});
  ASSERT_TRUE(holder.started());
  ASSERT_EQ(holder.readLine(), "loaded");

  const int lines = leave.receiptLines > 0 ? leave.receiptLines : 1;
  ASSERT_TRUE(holder.sendLine("receipt P 0 " + std::to_string(lines) + " 60"));
  ASSERT_EQ(holder.readLine(), "queued 240");
  if (leave.receiptLines > 0) {
    // Caught in the middle: its first lines are out, its last is not.
    ASSERT_TRUE(WaitUntil(
        [&] {
          return printer.received().find(ReceiptLine({"P", 0, 3}, 60)) != std::string::npos;
        },
        30000));
    EXPECT_EQ(printer.received().find(ReceiptLine({"P", 0, lines - 1}, 60)), std::string::npos)
        << "the receipt was over before the process left";
  } else {
    // The one-line receipt is out (its line feed and the closing one): the
    // worker now cycles with nothing queued.
    ASSERT_TRUE(WaitUntil(
        [&] {
          return printer.sync() &&
                 printer.received().find(ReceiptLine({"P", 0, 0}, 60)) != std::string::npos &&
                 printer.count("lf") >= 2;
        },
        30000));
  }
  if (leave.unload) {
    ASSERT_TRUE(holder.sendLine("unload"));
    ASSERT_EQ(holder.readLine(), "unloaded");
    // Longer than a worker cycle: a thread left in unloaded code faults meanwhile.
    ASSERT_TRUE(holder.sendLine("linger 800"));
    EXPECT_EQ(holder.readLine(), "lingered");
  }
  ASSERT_TRUE(holder.sendLine("exit"));
  EXPECT_EQ(holder.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Printer, LeaveWhilePrinting,
                         ::testing::Values(LeaveCase{"UnloadMidReceipt", 400, true},
                                           LeaveCase{"UnloadWhileIdle", 0, true},
                                           LeaveCase{"ExitMidReceipt", 400, false},
                                           LeaveCase{"ExitWhileIdle", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::test
