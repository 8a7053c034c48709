// Two processes with the library loaded and the printer on the same serial
// port: their workers take turns on the port through printerBusy, so every
// receipt comes out whole, and a process killed while its worker holds the
// port does not keep the other one from printing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness/child_process.h"
#include "harness/process_environment.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"
#include "kestrune/kestrune.h"
#include "multi_process/bounded_wait.h"
#include "multi_process/printer_terminal.h"
#include "multi_process/receipt_lines.h"
#include "support/printer_client.h"

namespace kestrune::test {
namespace {

constexpr int kPrintTimeoutMs = 60000;

class TwoProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(printer_.connected()) << "no printer simulator";
    ASSERT_TRUE(printer_.reset());
  }

  // A helper process with its own copy of the library, loaded.
  std::unique_ptr<ChildProcess> StartHolder(const PrinterTerminal& terminal) {
    auto holder =
        std::make_unique<ChildProcess>(PathFromEnvironment("KESTRUNE_TEST_PRINTER_HOLDER"),
                                       std::vector<std::string>{terminal.libraryPath()});
    if (!holder->started() || holder->readLine() != "loaded") return nullptr;
    return holder;
  }

  static std::string Queue(ChildProcess& holder, const std::string& tag, int receipt, int lines,
                           int width) {
    holder.sendLine("receipt " + tag + " " + std::to_string(receipt) + " " + std::to_string(lines) +
                    " " + std::to_string(width));
    return holder.readLine();
  }

  std::vector<LineTag> PrintedLines() {
    std::vector<LineTag> lines;
    for (const auto& text : DecodedTexts(printer_.decoded())) {
      LineTag tag;
      if (ParseReceiptLine(text, &tag)) lines.push_back(tag);
    }
    return lines;
  }

  const FreshInstance instance_;
  PrinterClient printer_;
};

// Both processes queue receipts at the same time. In the decoded stream each
// receipt is one unbroken run of its lines in order, each line printed once,
// and each process's receipts in the order it posted them.
TEST_F(TwoProcesses, ReceiptsOfTwoProcessesNeverInterleave) {
  constexpr int kReceipts = 4;
  constexpr int kLines = 25;
  const PrinterTerminal terminalA;
  const PrinterTerminal terminalB;
  ASSERT_TRUE(terminalA.ready() && terminalB.ready()) << "no library or printer port";
  auto a = StartHolder(terminalA);
  auto b = StartHolder(terminalB);
  ASSERT_TRUE(a && b);
  for (int receipt = 0; receipt < kReceipts; ++receipt) {
    ASSERT_EQ(Queue(*a, "A", receipt, kLines, 40), "queued 240");
    ASSERT_EQ(Queue(*b, "B", receipt, kLines, 40), "queued 240");
  }
  const std::size_t total = 2 * kReceipts * kLines;
  ASSERT_TRUE(
      WaitUntil([&] { return printer_.sync() && PrintedLines().size() >= total; }, kPrintTimeoutMs))
      << "printed " << PrintedLines().size() << " of " << total << " lines";

  const auto lines = PrintedLines();
  ASSERT_EQ(lines.size(), total);
  std::map<std::string, int> nextReceipt;
  for (std::size_t at = 0; at < lines.size(); at += kLines) {
    const LineTag& first = lines[at];
    EXPECT_EQ(first.receipt, nextReceipt[first.tag]++) << "receipt order of " << first.tag;
    for (int line = 0; line < kLines; ++line)
      ASSERT_EQ(lines[at + line], (LineTag{first.tag, first.receipt, line}))
          << "line " << at + line << " of the stream";
  }
  EXPECT_EQ(nextReceipt["A"], kReceipts);
  EXPECT_EQ(nextReceipt["B"], kReceipts);
  a->sendLine("exit");
  b->sendLine("exit");
  EXPECT_EQ(a->waitForExit(), 0);
  EXPECT_EQ(b->waitForExit(), 0);
}

// Process A's worker is in the middle of a long paced receipt, holding
// printerBusy, when A is killed. B's receipt still comes out within seconds:
// the flag of a process that is gone is given back when it is next looked at.
TEST_F(TwoProcesses, KilledHolderOfThePrinterDoesNotStopTheOther) {
  // KA1 at 115200 waits after every write without flow control: 600 lines
  // take a few seconds, long enough to be caught in the middle.
  const PrinterSetup paced{"KA1", "115200"};
  const PrinterTerminal terminalA(paced);
  const PrinterTerminal terminalB(paced);
  ASSERT_TRUE(terminalA.ready() && terminalB.ready()) << "no library or printer port";
  auto a = StartHolder(terminalA);
  auto b = StartHolder(terminalB);
  ASSERT_TRUE(a && b);
  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped());
  ASSERT_EQ(record.attachCount(), 2u);

  ASSERT_EQ(Queue(*a, "A", 0, 600, 60), "queued 240");
  // B has not opened the printer, so only A's worker takes the flag.
  ASSERT_TRUE(WaitUntil(
      [&] {
        return record.printerBusy() != 0 &&
               printer_.received().find("A r0 l5 ") != std::string::npos;
      },
      kPrintTimeoutMs))
      << "A's receipt never started";
  ASSERT_NE(record.printerBusy(), 0u);
  a->kill();
  EXPECT_NE(printer_.received().find("A r0 l5 "), std::string::npos);
  EXPECT_EQ(printer_.received().find("A r0 l599 "), std::string::npos)
      << "A finished before it was killed";

  ASSERT_EQ(Queue(*b, "B", 0, 3, 20), "queued 240");
  const std::string lastLine = ReceiptLine({"B", 0, 2}, 20);
  EXPECT_TRUE(
      WaitUntil([&] { return printer_.received().find(lastLine) != std::string::npos; }, 10000))
      << "B's receipt did not come out after A was killed";
  b->sendLine("exit");
  EXPECT_EQ(b->waitForExit(), 0);
}

}  // namespace
}  // namespace kestrune::test
