#include "printer_sim_fixture.h"

#include <algorithm>
#include <fstream>

#include "base/module_directory.h"
#include "base/shared_record.h"
#include "config/settings.h"
#include "kestrune/kestrune.h"
#include "printer/printer_api.h"
#include "printer/status_check.h"
#include "support/pause.h"

namespace kestrune::testing {

bool WaitUntil(const std::function<bool()>& done, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    test::PauseMs(5);
  }
}

bool WaitWhileGrowing(const std::function<long()>& progress, long target, int stallMs) {
  long last = progress();
  while (last < target) {
    long now = last;
    if (!WaitUntil([&] { return (now = progress()) > last || now >= target; }, stallMs))
      return false;
    last = now;
  }
  return true;
}

void PrinterSimTest::SetUp() {
  ASSERT_TRUE(printer_.connected()) << "run me with with_printersim.sh";
  ASSERT_TRUE(printer_.reset());
  // As at process attach: the process is counted in the shared record, whose
  // printerBusy flag OpenPrinter takes.
  static const bool attached = (AttachSharedState(), true);
  (void)attached;
  SetModuleDirectoryFromPath(dir_.File("kestrune.lib"));
}

void PrinterSimTest::TearDown() {
  // A printer left not ready would keep the next test's work back.
  printer_.reset();
}

void PrinterSimTest::WriteConfig(const Settings& settings) {
  std::ofstream(dir_.Path() / "DalvexKestrune.xml", std::ios::binary)
      << PrinterConfiguration(SimPort(), dir_.Path(), settings);
}

void PrinterSimTest::LoadConfig(const Settings& settings) {
  WriteConfig(settings);
  ASSERT_TRUE(config::LoadSettings());
}

void PrinterSimTest::Start(const Settings& settings) {
  WriteConfig(settings);
  ASSERT_EQ(printer::OpenPrinter(), HS_OK);
  ASSERT_TRUE(WaitReady(true));
  StartRecording();
}

void PrinterSimTest::StartRecording() {
  ASSERT_TRUE(printer_.sync());
  ASSERT_TRUE(printer_.clear());
  logMark_ = PrinterLogEntries(dir_.Path()).size();
  scaleLogMark_ = ScaleLogEntries(dir_.Path()).size();
}

std::vector<std::string> PrinterSimTest::Log() const {
  std::vector<std::string> entries = PrinterLogEntries(dir_.Path());
  entries.erase(entries.begin(), entries.begin() + std::min(logMark_, entries.size()));
  return entries;
}

std::vector<std::string> PrinterSimTest::ScaleLog() const {
  std::vector<std::string> entries = ScaleLogEntries(dir_.Path());
  entries.erase(entries.begin(), entries.begin() + std::min(scaleLogMark_, entries.size()));
  return entries;
}

bool PrinterSimTest::WaitForEntry(const std::string& entry, long count, int limitMs) {
  return WaitUntil([&] { return CountOf(Log(), entry) >= count; }, limitMs);
}

std::string PrinterSimTest::Printed() {
  EXPECT_TRUE(printer_.sync());
  return WithoutStatusRequests(printer_.received());
}

bool PrinterSimTest::WaitReady(bool ready, int limitMs) {
  return WaitUntil([&] { return printer::PrinterReady() == ready; }, limitMs);
}

bool PrinterSimTest::WaitForStatusRequests(long more, int limitMs) {
  const long start = printer_.count("status");
  return WaitUntil([&] { return printer_.count("status") >= start + more; }, limitMs);
}

std::string Bytes(std::initializer_list<std::string> pieces) {
  std::string bytes;
  for (const std::string& piece : pieces) bytes += piece;
  return bytes;
}

std::string Spaces(std::size_t n) {
  return std::string(n, ' ');
}

}  // namespace kestrune::testing
