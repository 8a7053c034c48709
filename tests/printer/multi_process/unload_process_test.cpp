// A process that unloads the library, or ends, while its worker is in the
// middle of a receipt (or cycling with nothing to do) goes on and exits with
// status 0. Where the shared object is linked nodelete the unload leaves it
// mapped and the receipt may finish; where it really goes, the worker is
// stopped between two writes and waited for, and the receipt stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/loaded_library.h"
#include "harness/process_environment.h"
#include "harness/test_instance.h"
#include "multi_process/bounded_wait.h"
#include "multi_process/printer_terminal.h"
#include "multi_process/receipt_lines.h"
#include "support/printer_client.h"
#include "support/scoped_environment.h"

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

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

long Occurrences(const std::string& text, const std::string& piece) {
  long count = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

bool Printed(PrinterClient& printer, const LineTag& tag, int timeoutMs) {
  return WaitUntil(
      [&] { return printer.received().find(ReceiptLine(tag, 60)) != std::string::npos; },
      timeoutMs);
}

// Unloads in the middle of a receipt, cycle after cycle, with the printer log
// on (the worker is in the C runtime's file calls and the heap much of the
// time): each unload stops the worker and waits for it, so nothing of it is
// left holding a lock of the C runtime or the heap. Afterwards the process
// allocates, writes a file, loads the library again and prints, the new
// library logs, and the trace shows every worker stopped, none ended by
// force. Where dlclose leaves the shared object loaded (nodelete), the
// receipts go on and pile up: fewer cycles there.
TEST(UnloadCycles, UnloadsMidReceiptLeaveTheProcessWhole) {
  const FreshInstance instance;
  PrinterClient printer;
  ASSERT_TRUE(printer.connected()) << "no printer simulator";
  ASSERT_TRUE(printer.reset());
  const PrinterTerminal terminal(PrinterSetup{"KA1", "115200", /*printerLog=*/true});
  ASSERT_TRUE(terminal.ready()) << "no library or printer port";
  const std::filesystem::path trace = terminal.directory() / "trace.txt";
  const ScopedEnvironment tracing("KESTRUNE_DEBUG", trace.string());  // the child inherits it
  ChildProcess holder(PathFromEnvironment("KESTRUNE_TEST_PRINTER_HOLDER"),
                      {terminal.libraryPath()});
  ASSERT_TRUE(holder.started());
  ASSERT_EQ(holder.readLine(), "loaded");

  const int cycles = UnloadRunsDetach() ? 8 : 2;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    if (cycle > 0) {
      ASSERT_TRUE(holder.sendLine("load"));
      ASSERT_EQ(holder.readLine(), "loaded");
    }
    ASSERT_TRUE(holder.sendLine("receipt U " + std::to_string(cycle) + " 400 60"));
    ASSERT_EQ(holder.readLine(), "queued 240");
    ASSERT_TRUE(Printed(printer, {"U", cycle, 3}, 30000));
    ASSERT_TRUE(holder.sendLine("unload"));
    ASSERT_EQ(holder.readLine(), "unloaded");
  }
  const std::filesystem::path probe = terminal.directory() / "probe.txt";
  ASSERT_TRUE(holder.sendLine("probe " + probe.string()));
  ASSERT_EQ(holder.readLine(), "probed");
  ASSERT_TRUE(holder.sendLine("load"));
  ASSERT_EQ(holder.readLine(), "loaded");
  ASSERT_TRUE(holder.sendLine("receipt E 0 1 60"));
  ASSERT_EQ(holder.readLine(), "queued 240");
  EXPECT_TRUE(Printed(printer, {"E", 0, 0}, 60000));
  ASSERT_TRUE(holder.sendLine("exit"));
  EXPECT_EQ(holder.waitForExit(), 0);

  EXPECT_EQ(FileText(probe), "probed\n");
  EXPECT_EQ(Occurrences(terminal.printerLog(), "ThreadFun>>>Printer thread start!"),
            UnloadRunsDetach() ? cycles + 1 : 1);
  const std::string traced = FileText(trace);
  EXPECT_EQ(Occurrences(traced, "printer worker: stopped for the unload"),
            UnloadRunsDetach() ? cycles : 0)
      << traced;
  EXPECT_EQ(Occurrences(traced, "by force"), 0) << traced;
}

}  // namespace
}  // namespace kestrune::test
