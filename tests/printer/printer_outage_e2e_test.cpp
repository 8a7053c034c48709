// The worker on a printer port that is not there, against the printer
// simulator unplugged from its port and plugged in again on the same name. The
// posting operations answer HS_OK and the work waits; the printer log says
// once that the port cannot be opened, however many cycles it stays away, and
// once that it is open again, when the waiting receipt is printed. The trace
// (KESTRUNE_DEBUG) holds the port and the system's reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "kestrune/kestrune.h"
#include "printer/printer_api.h"
#include "printer_sim_fixture.h"
#include "support/scoped_environment.h"

namespace kestrune::testing {
namespace {

constexpr const char* kFailed = "ThreadFun>>>Failed to OpenCommPort.";
constexpr const char* kBack = "ThreadFun>>>OpenCommPort Success.";
constexpr const char* kEnd = "BeginPrint-Thread>>> -------Printing End -----";

std::vector<std::string> TraceLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

long LinesWith(const std::vector<std::string>& lines, const std::string& piece) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(piece) != std::string::npos;
  });
}

long IndexOf(const std::vector<std::string>& entries, const std::string& entry) {
  return std::find(entries.begin(), entries.end(), entry) - entries.begin();
}

using OutageTest = PrinterSimTest;

TEST_F(OutageTest, AnAbsentPortIsLoggedOnceAndOnceWhenBackAndTheReceiptWaits) {
  const std::string trace = (dir_.Path() / "trace.txt").string();
  test::ScopedEnvironment debug("KESTRUNE_DEBUG", trace);
  const std::string outage = "printer port " + SimPort() + " cannot be opened: ";
  // As loaded at attach: OpenPrinter finds nothing changed and leaves the
  // port to the worker. A KE1 printer is not asked for its status.
  LoadConfig({{"Model", "KE1"}});
  StartRecording();
  ASSERT_EQ(printer_.command("unplug"), "ok");

  EXPECT_EQ(printer::OpenPrinter(), HS_OK);
  EXPECT_EQ(printer::PrintText("Milk", 10), HS_OK);
  EXPECT_EQ(printer::BeginPrint(), HS_OK);
  // Each cycle tries the port twice; the trace keeps every failed call.
  ASSERT_TRUE(WaitUntil([&] { return LinesWith(TraceLines(trace), "(error ") >= 12; }));
  EXPECT_EQ(CountOf(Log(), kFailed), 1);
  EXPECT_EQ(CountOf(Log(), kBack), 0);
  const std::vector<std::string> away = TraceLines(trace);
  ASSERT_EQ(LinesWith(away, outage), 1);
  EXPECT_NE(std::find_if(away.begin(), away.end(),
                         [&](const std::string& line) {
                           return line.find(outage) != std::string::npos &&
                                  line.find("(error ") != std::string::npos;
                         }),
            away.end())
      << "the system's reason";

  const std::string reply = printer_.command("replug");
  ASSERT_EQ(reply.rfind("ok pty ", 0), 0u) << reply;
  ASSERT_TRUE(WaitForEntry(kEnd));
  EXPECT_EQ(Printed(), "Milk\x0a");
  const std::vector<std::string> log = Log();
  EXPECT_EQ(CountOf(log, kFailed), 1);
  EXPECT_EQ(CountOf(log, kBack), 1);
  EXPECT_LT(IndexOf(log, kFailed), IndexOf(log, kBack));
  EXPECT_LT(IndexOf(log, kBack), IndexOf(log, kEnd));
  EXPECT_EQ(LinesWith(TraceLines(trace), "printer port " + SimPort() + " is open again"), 1);

  // Cycles with the port there say nothing more.
  EXPECT_EQ(printer::PrintText("Bread", 10), HS_OK);
  EXPECT_EQ(printer::BeginPrint(), HS_OK);
  ASSERT_TRUE(WaitForEntry(kEnd, 2));
  EXPECT_EQ(Printed(), "Milk\nBread\n");
  EXPECT_EQ(CountOf(Log(), kFailed), 1);
  EXPECT_EQ(CountOf(Log(), kBack), 1);
}

}  // namespace
}  // namespace kestrune::testing
