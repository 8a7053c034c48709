// Faults of the receipt printer's serial device while the worker prints:
// receipts queued while the port cannot be opened or set up, or while the
// printer does not answer its status request, wait and are printed once when
// the printer is back. A write is tried five times; one that fails every time
// loses what it carried (the worker frees a task's text all the same) but
// nothing is ever printed twice, and the receipts queued after the fault are
// printed whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/module_directory.h"
#include "base/shared_record.h"
#include "config/settings.h"
#include "faults/worker_clock.h"
#include "kestrune/kestrune.h"
#include "platform/lock.h"
#include "platform/time.h"
#include "printer/print_queue.h"
#include "printer/printer_api.h"
#include "printer/printer_locks.h"
#include "printer_configuration.h"
#include "support/fake_device.h"
#include "support/file_contents.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace kestrune {
namespace {

using test::FakeDevice;
using Call = FakeDevice::Call;
using Fault = FakeDevice::Fault;

const std::string kStatusRequest = "\x10\x04\x02";

// The printer, its port and the clock outlive every test: the worker, once
// started, opens the port at every cycle until the process ends.
struct Printer {
  Printer() { AttachSharedState(); }  // as process attach does: OpenPrinter takes a shared flag
  test::ScopedEnvironment noRealCom5{"KESTRUNE_COM5", "/nonexistent/kestrune-com5"};
  test::WorkerClock clock;
  FakeDevice device;
  test::FakePort port{device, 5};
  test::TempDir dir;
};

Printer& ThePrinter() {
  static Printer* printer = new Printer;
  return *printer;
}

size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Polls on the system's clock, not the test's: the worker needs real time.
bool WaitFor(const std::function<bool()>& done) {
  const platform::TimeOps& system = platform::SystemTime();
  const uint64_t until = system.monotonicMs() + 20000;
  while (!done()) {
    if (system.monotonicMs() > until) return false;
    system.sleepMs(2);
  }
  return true;
}

std::vector<std::string> Receipt(const std::string& name) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 5; ++i) lines.push_back(name + "-line-" + std::to_string(i));
  return lines;
}

class PrinterFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    Printer& printer = ThePrinter();
    printer.device.restore();
    printer.device.clearRules();
    printer.device.whenReceived(kStatusRequest, "\x12");
    test::WriteBytes(printer.dir.File("DalvexKestrune.xml"),
                     testing::PrinterConfiguration("COM5", printer.dir.Path(),
                                                   {{"POSPrinter/PrinterStatus", "Disable"}}));
    SetModuleDirectoryFromPath(printer.dir.File("kestrune.so"));
    ASSERT_EQ(printer::OpenPrinter(), HS_OK);
    ASSERT_TRUE(WaitFor([] { return printer::gPrintQueue.tasks.PendingCount() == 0; }));
  }

  static FakeDevice& Device() { return ThePrinter().device; }

  static void Queue(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ASSERT_EQ(printer::PrintText(line.c_str(), 0), HS_OK);
    ASSERT_EQ(printer::BeginPrint(), HS_OK);
  }
  static bool Printed(const std::string& line) {
    return Device().written().find(line) != std::string::npos;
  }
  // Cycles the worker has begun since `opens` opens were counted.
  static bool CyclesSince(int opens, int cycles) {
    return Device().count(Call::Open) >= opens + cycles;
  }
};

struct PrinterFaultCase {
  const char* name;
  Call call;
  int n;      // the n-th call of the worker's cycle that takes the receipt
  int times;  // that call and the ones after it
  Fault fault;
  bool kept;  // the receipt is printed whole, else a piece of it is lost
};

class PrinterFaultTable : public PrinterFaults,
                          public ::testing::WithParamInterface<PrinterFaultCase> {};

TEST_P(PrinterFaultTable, NothingQueuedIsPrintedTwiceAndLaterReceiptsAreWhole) {
  const PrinterFaultCase& c = GetParam();
  const std::vector<std::string> first = Receipt(std::string(c.name) + "-A");
  const std::vector<std::string> second = Receipt(std::string(c.name) + "-B");
  int opens = 0;
  {
    // The worker stays off the port while the receipt is queued and the
    // fault is set, so the fault hits the cycle that takes the receipt.
    platform::LockGuard port(printer::CSPrinterPort);
    Queue(first);
    for (int i = 0; i < c.times; ++i) Device().failAt(c.call, c.n + i, c.fault);
    opens = Device().count(Call::Open);
  }
  ASSERT_TRUE(WaitFor([&] { return CyclesSince(opens, 3); }));
  Device().restore();
  if (c.kept) {
    EXPECT_TRUE(WaitFor([&] { return Printed(first.back()); })) << "the receipt waited";
  }
  Queue(second);
  ASSERT_TRUE(WaitFor([&] { return Printed(second.back()); }));

  const std::string written = Device().takeWritten();
  size_t printed = 0;
  for (const std::string& line : first) {
    EXPECT_LE(Occurrences(written, line), 1u) << line;
    printed += Occurrences(written, line);
  }
  if (c.kept) {
    EXPECT_EQ(printed, first.size());
  } else {
    EXPECT_LT(printed, first.size()) << "the fault hit the receipt";
  }
  for (const std::string& line : second) EXPECT_EQ(Occurrences(written, line), 1u) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrinterFaultTable,
    ::testing::Values(
        PrinterFaultCase{"OpenFails", Call::Open, 1, 1, Fault::Fail, true},
        PrinterFaultCase{"OpenFailsTwice", Call::Open, 1, 2, Fault::Fail, true},
        PrinterFaultCase{"Unplugged", Call::Open, 1, 1, Fault::Vanish, true},
        PrinterFaultCase{"LineSettingsRefused", Call::SetLineState, 1, 1, Fault::Fail, true},
        PrinterFaultCase{"TimeoutsRefused", Call::SetTimeouts, 1, 1, Fault::Fail, true},
        PrinterFaultCase{"PurgeFails", Call::Purge, 1, 1, Fault::Fail, true},
        PrinterFaultCase{"StatusUnanswered", Call::Read, 1, 1, Fault::Fail, true},
        PrinterFaultCase{"StatusShort", Call::Read, 1, 1, Fault::Short, true},
        PrinterFaultCase{"StatusRequestLost", Call::Write, 1, 5, Fault::Fail, true},
        // A write is tried five times, and one cut short is continued.
        PrinterFaultCase{"TextWriteFailsOnce", Call::Write, 2, 1, Fault::Fail, true},
        PrinterFaultCase{"TextWriteShort", Call::Write, 2, 1, Fault::Short, true},
        PrinterFaultCase{"TextWriteFailsFiveTimes", Call::Write, 2, 5, Fault::Fail, false},
        PrinterFaultCase{"UnpluggedMidReceipt", Call::Write, 3, 1, Fault::Vanish, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A port that stays away: the printer log says so once however many cycles
// the worker tries it, and once when it is back, when the waiting receipt is
// printed; cycles with the port there say nothing more.
TEST_F(PrinterFaults, APortAwayForManyCyclesIsLoggedOnceAndOnceWhenBack) {
  const std::string kFailed = "ThreadFun>>>Failed to OpenCommPort.";
  const std::string kBack = "ThreadFun>>>OpenCommPort Success.";
  const std::vector<std::string> receipt = Receipt("Away");
  const std::filesystem::path dir = ThePrinter().dir.Path();
  std::size_t mark = 0;
  int opens = Device().count(Call::Open);
  // Once the worker has opened the port itself, the one OpenPrinter left open
  // is closed; each cycle opens it anew from then on.
  ASSERT_TRUE(WaitFor([&] { return CyclesSince(opens, 1); }));
  {
    platform::LockGuard port(printer::CSPrinterPort);
    Device().vanish();
    Queue(receipt);
    opens = Device().count(Call::Open);
    mark = testing::PrinterLogEntries(dir).size();
  }
  const auto since = [&] {
    std::vector<std::string> entries = testing::PrinterLogEntries(dir);
    entries.erase(entries.begin(), entries.begin() + static_cast<long>(mark));
    return entries;
  };
  ASSERT_TRUE(WaitFor([&] { return CyclesSince(opens, 2 * 20); }));  // two tries a cycle
  EXPECT_EQ(testing::CountOf(since(), kFailed), 1);
  EXPECT_EQ(testing::CountOf(since(), kBack), 0);
  EXPECT_FALSE(Printed(receipt.front()));

  Device().restore();
  ASSERT_TRUE(WaitFor([&] { return Printed(receipt.back()); }));
  opens = Device().count(Call::Open);
  ASSERT_TRUE(WaitFor([&] { return CyclesSince(opens, 20); }));
  const std::vector<std::string> entries = since();
  EXPECT_EQ(testing::CountOf(entries, kFailed), 1);
  EXPECT_EQ(testing::CountOf(entries, kBack), 1);
  const auto back = std::find(entries.begin(), entries.end(), kBack);
  EXPECT_LT(std::find(entries.begin(), entries.end(), kFailed), back);
  EXPECT_LT(back, std::find(entries.begin(), entries.end(), receipt.front()));
  const std::string written = Device().takeWritten();
  for (const std::string& line : receipt) EXPECT_EQ(Occurrences(written, line), 1u) << line;
}

// Not a fault of the device but of the paper: while the printer reports it
// missing, posting is refused with its entry, what was queued waits, and it is
// printed once when the paper is back.
TEST_F(PrinterFaults, PaperOutKeepsTheQueueAndRefusesNewWork) {
  const std::vector<std::string> receipt = Receipt("Paper");
  {
    platform::LockGuard port(printer::CSPrinterPort);
    Device().clearRules();
    Device().whenReceived(kStatusRequest, "\x32");
    Queue(receipt);
  }
  ASSERT_TRUE(WaitFor([] { return printer::PrintText("refused", 0) == HS_FAIL; }));
  const std::vector<std::string> entries = testing::PrinterLogEntries(ThePrinter().dir.Path());
  EXPECT_GE(testing::CountOf(entries, "KC1(or KC2) CheckPrinterStatus>>>Printer paper lost!"), 1);
  EXPECT_GE(testing::CountOf(entries, "PrintText>>>Printer not ready!"), 1);
  EXPECT_FALSE(Printed(receipt.front()));

  Device().clearRules();
  Device().whenReceived(kStatusRequest, "\x12");
  ASSERT_TRUE(WaitFor([&] { return Printed(receipt.back()); }));
  const std::string written = Device().takeWritten();
  for (const std::string& line : receipt) EXPECT_EQ(Occurrences(written, line), 1u) << line;
  EXPECT_EQ(Occurrences(written, "refused"), 0u);
}

}  // namespace
}  // namespace kestrune
