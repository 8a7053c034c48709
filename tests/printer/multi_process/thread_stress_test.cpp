// Several application threads queue receipts while the worker prints them.
// Each thread holds the test's own mutex across its PrintText lines and its
// BeginPrint, so a receipt is exactly that thread's lines and the order in
// which BeginPrint returned is known; the printer must show every line once,
// every receipt whole, and the receipts in that order.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "harness/loaded_library.h"
#include "harness/test_instance.h"
#include "kestrune/kestrune.h"
#include "multi_process/bounded_wait.h"
#include "multi_process/printer_terminal.h"
#include "multi_process/receipt_lines.h"
#include "support/printer_client.h"
#include "support/run_threads.h"

namespace kestrune::test {
namespace {

using PrintTextFunction = int (*)(const char*, int);
using BeginPrintFunction = int (*)(int);

constexpr int kThreads = 4;
constexpr int kReceiptsPerThread = 6;
constexpr int kLinesPerReceipt = 7;

TEST(PrinterThreads, ReceiptsComeOutWholeInTheOrderBeginPrintReturned) {
  const FreshInstance instance;
  PrinterClient printer;
  ASSERT_TRUE(printer.connected()) << "no printer simulator";
  ASSERT_TRUE(printer.reset());
  const PrinterTerminal terminal;
  ASSERT_TRUE(terminal.ready()) << "no library or printer port";
  LoadedLibrary library(terminal.libraryPath());
  ASSERT_TRUE(library.loaded()) << library.error();
  auto printText = library.function<PrintTextFunction>("PrintText");
  auto beginPrint = library.function<BeginPrintFunction>("BeginPrint");
  ASSERT_TRUE(printText != nullptr && beginPrint != nullptr);

  std::mutex receiptLock;
  std::vector<LineTag> expected;  // every line, receipt by receipt in BeginPrint order
  std::vector<int> failures(kThreads, 0);
  std::vector<std::function<void()>> threads;
  for (int thread = 0; thread < kThreads; ++thread)
    threads.push_back([&, thread] {
      std::string name(1, 't');
      name += std::to_string(thread);
      for (int receipt = 0; receipt < kReceiptsPerThread; ++receipt) {
        const std::lock_guard<std::mutex> hold(receiptLock);
        for (int line = 0; line < kLinesPerReceipt; ++line) {
          const LineTag tag{name, receipt, line};
          if (printText(ReceiptLine(tag, 32).c_str(), 0) != HS_OK) ++failures[thread];
          expected.push_back(tag);
        }
        if (beginPrint(0) != HS_OK) ++failures[thread];
      }
    });
  RunConcurrently(threads);
  for (int thread = 0; thread < kThreads; ++thread)
    EXPECT_EQ(failures[thread], 0) << "thread " << thread;

  std::vector<std::string> texts;
  ASSERT_TRUE(WaitUntil(
      [&] {
        texts = printer.sync() ? DecodedTexts(printer.decoded()) : std::vector<std::string>{};
        return texts.size() >= expected.size();
      },
      120000))
      << "printed " << texts.size() << " of " << expected.size() << " lines";
  ASSERT_EQ(texts.size(), expected.size());
  for (std::size_t at = 0; at < texts.size(); ++at) {
    LineTag printed;
    ASSERT_TRUE(ParseReceiptLine(texts[at], &printed)) << "not a whole line: " << texts[at];
    ASSERT_EQ(printed, expected[at]) << "line " << at << " of the stream: " << texts[at];
  }
  // One closing line feed per receipt: none was split into two tasks. The last
  // receipt's feed is written after its last line, so it may still be on its way.
  const long feeds = static_cast<long>(expected.size() + kThreads * kReceiptsPerThread);
  WaitUntil([&] { return printer.sync() && printer.count("lf") >= feeds; }, 30000);
  EXPECT_EQ(printer.count("lf"), feeds);
}

}  // namespace
}  // namespace kestrune::test
