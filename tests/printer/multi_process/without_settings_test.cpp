// A library beside a configuration that it can neither load nor replace runs
// without settings. Its OpenPrinter refuses, the trace says why (its printer
// log is off without settings), and the printer settings that every process's
// worker reads stay as the last process with settings left them: another
// process's receipts go on printing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "harness/library_copy.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"
#include "kestrune/kestrune.h"
#include "multi_process/bounded_wait.h"
#include "multi_process/holder_process.h"
#include "multi_process/printer_terminal.h"
#include "multi_process/receipt_lines.h"
#include "support/printer_client.h"
#include "support/scoped_environment.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

constexpr int kPrintTimeoutMs = 10000;

std::string FileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A broken file whose bytes cannot be kept (a folder stands where the backup
// would go) is left as it is, so no load ever succeeds: as in a folder the
// checkout may not write, whoever runs the test.
void BreakConfiguration(const fs::path& directory) {
  std::ofstream(directory / kConfigurationFileName, std::ios::binary)
      << "<Kestrune><Model>KE1</Model>";
  fs::create_directory(directory / (std::string(kConfigurationFileName) + ".broken"));
}

bool Printed(PrinterClient& printer, const LineTag& last) {
  return printer.received().find(ReceiptLine(last, 20)) != std::string::npos;
}

TEST(ProcessWithoutSettings, RefusesThePrinterAndLeavesTheOthersPrinting) {
  const FreshInstance instance;
  PrinterClient printer;
  ASSERT_TRUE(printer.connected()) << "no printer simulator";
  ASSERT_TRUE(printer.reset());
  const PrinterTerminal good;
  const PrinterTerminal broken;
  ASSERT_TRUE(good.ready() && broken.ready()) << "no library or printer port";
  BreakConfiguration(broken.directory());
  const fs::path trace = broken.directory() / "trace.txt";

  auto a = StartPrinterHolder(good.libraryPath());
  ASSERT_TRUE(a);
  ASSERT_EQ(Ask(*a, "receipt A 0 3 20"), "queued 240");
  ASSERT_TRUE(WaitUntil([&] { return Printed(printer, {"A", 0, 2}); }, kPrintTimeoutMs));
  SharedRecordView record(instance.name());
  ASSERT_TRUE(record.mapped());
  const std::string slots = record.printerSlots();
  ASSERT_NE(slots.find(PrinterClient::PortName()), std::string::npos);

  std::unique_ptr<ChildProcess> b;
  {
    const ScopedEnvironment debug("KESTRUNE_DEBUG", trace.string());
    b = StartPrinterHolder(broken.libraryPath());
  }
  ASSERT_TRUE(b);
  EXPECT_EQ(Ask(*b, "open"), "opened 255");
  EXPECT_EQ(Ask(*b, "receipt B 0 1 20"), "queued 255");
  EXPECT_EQ(record.printerSlots(), slots) << "the refused settings were shared";
  EXPECT_NE(FileText(trace).find("OpenPrinter: no settings"), std::string::npos) << FileText(trace);

  ASSERT_EQ(Ask(*a, "receipt A 1 3 20"), "queued 240");
  EXPECT_TRUE(WaitUntil(
      [&] {
        return Printed(printer, {"A", 1, 2});
      },
      kPrintTimeoutMs))
      << "the other process's receipt stopped printing";
  EXPECT_EQ(printer.received().find("B r0"), std::string::npos);
  a->sendLine("exit");
  b->sendLine("exit");
  EXPECT_EQ(a->waitForExit(), 0);
  EXPECT_EQ(b->waitForExit(), 0);
}

}  // namespace
}  // namespace kestrune::test
