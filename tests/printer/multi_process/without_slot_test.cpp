// The shared record has a slot for 64 processes. A 65th is counted without a
// slot: its printer operations refuse at once and its printer log says why,
// and it claims a slot at its next printer operation once a process has left
// or been killed, and then prints.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/process_environment.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"
#include "kestrune/kestrune.h"
#include "multi_process/bounded_wait.h"
#include "multi_process/holder_process.h"
#include "multi_process/printer_terminal.h"
#include "multi_process/receipt_lines.h"
#include "support/printer_client.h"

namespace kestrune::test {
namespace {

constexpr uint32_t kSlots = 64;
// Refusing takes no wait; a hang fails here instead of at the test's limit.
constexpr int kAnswerMs = 10000;

using Holders = std::vector<std::unique_ptr<ChildProcess>>;

// Started all at once, then waited for: process starts are slow under Wine.
Holders StartHolders(const PrinterTerminal& terminal, uint32_t count) {
  Holders holders;
  for (uint32_t i = 0; i < count; ++i)
    holders.push_back(
        std::make_unique<ChildProcess>(PathFromEnvironment("KESTRUNE_TEST_PRINTER_HOLDER"),
                                       std::vector<std::string>{terminal.libraryPath()}));
  for (auto& holder : holders)
    if (!holder->started() || holder->readLine() != "loaded") return {};
  return holders;
}

uint32_t TakenSlots(const SharedRecordView& record) {
  uint32_t taken = 0;
  for (uint32_t slot = 1; slot <= kSlots; ++slot) taken += record.processToken(slot) != 0;
  return taken;
}

TEST(ProcessWithoutSlot, RefusesAtOnceAndClaimsASlotOnceOneIsFree) {
  const FreshInstance instance;
  PrinterClient printer;
  ASSERT_TRUE(printer.connected()) << "no printer simulator";
  ASSERT_TRUE(printer.reset());
  const PrinterTerminal terminal;  // the holders' library
  // KD1: the drawer hangs on the printer, so OpenCashDrawerEx opens it too.
  const PrinterTerminal late(PrinterSetup{.model = "KD1", .printerLog = true});
  ASSERT_TRUE(terminal.ready() && late.ready()) << "no library or printer port";
  Holders holders = StartHolders(terminal, kSlots);
  ASSERT_EQ(holders.size(), kSlots);
  SharedRecordView record(instance.name());
  ASSERT_TRUE(record.mapped());
  ASSERT_EQ(TakenSlots(record), kSlots);

  auto s = StartPrinterHolder(late.libraryPath());
  ASSERT_TRUE(s);
  EXPECT_EQ(record.attachCount(), kSlots + 1);
  EXPECT_EQ(Ask(*s, "operations", kAnswerMs), "results 255 255 255 255 255 255");
  const std::string log = late.printerLog();
  EXPECT_NE(log.find("OpenPrinter>>>No free process slot, all 64 are taken!"), std::string::npos)
      << log;
  EXPECT_NE(log.find("PrintBitmapFile>>>No free process slot, all 64 are taken!"),
            std::string::npos);

  // A holder leaves: the next printer operation claims its slot.
  ASSERT_TRUE(holders.back()->sendLine("exit"));
  EXPECT_EQ(holders.back()->waitForExit(), 0);
  holders.pop_back();
  ASSERT_EQ(Ask(*s, "receipt S 0 3 20", kAnswerMs), "queued 240");
  EXPECT_TRUE(WaitUntil(
      [&] {
        return printer.received().find(ReceiptLine({"S", 0, 2}, 20)) != std::string::npos;
      },
      kAnswerMs))
      << "the claimed slot's process did not print";
  EXPECT_EQ(record.attachCount(), kSlots);

  // Full again; a holder is killed: its slot is swept and claimed.
  auto t = StartPrinterHolder(terminal.libraryPath());
  ASSERT_TRUE(t);
  EXPECT_EQ(Ask(*t, "open", kAnswerMs), "opened 255");
  holders.front()->kill();
  holders.erase(holders.begin());
  EXPECT_EQ(Ask(*t, "open", kAnswerMs), "opened 240");
  EXPECT_EQ(TakenSlots(record), kSlots);
  EXPECT_EQ(record.attachCount(), kSlots);
}

}  // namespace
}  // namespace kestrune::test
