// fork() after the library is loaded, with real processes and the printer
// simulator: children that print while the parent prints (its worker busy,
// its log lock perhaps held at the fork), children that exit, and a checkout
// that daemonizes. Every child prints through a worker and a slot of its own;
// every line comes out once, every receipt whole, and the parent's slot and
// printing outlast its children.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "harness/loaded_library.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"
#include "kestrune/kestrune.h"
#include "multi_process/bounded_wait.h"
#include "multi_process/printer_terminal.h"
#include "multi_process/receipt_lines.h"
#include "support/printer_client.h"

namespace kestrune::test {
namespace {

constexpr int kPrintTimeoutMs = 90000;
constexpr int kWidth = 40;

using PrintTextFunction = int (*)(const char*, int);
using BeginPrintFunction = int (*)(int);

// A child of fork() that waits for the parent's word before it exits, so that
// its worker has printed what it queued: exit() does not wait for it.
struct Child {
  pid_t pid = -1;
  int release = -1;  // the parent's end of the pipe the child waits on
};

// Runs `body` in a child that then waits (at most a minute and a half) for
// Release and ends with exit(), as a checkout's child ends: the library's exit
// handler runs there. The exit status is body's result.
Child ForkChild(const std::function<int()>& body) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(ends[1]);
    const int code = body();
    struct pollfd word {
      ends[0], POLLIN, 0
    };
    poll(&word, 1, kPrintTimeoutMs);
    std::exit(code);
  }
  ::close(ends[0]);
  if (pid < 0) ::close(ends[1]);
  return {pid, pid < 0 ? -1 : ends[1]};
}

// Lets the child exit and waits for it; -1 when it had to be killed.
int ReleaseAndWait(Child& child, int timeoutMs = 30000) {
  // A byte, not the end of the pipe: later children hold copies of this end.
  if (child.release >= 0) {
    if (write(child.release, "x", 1) != 1) ADD_FAILURE() << "no word to " << child.pid;
    ::close(child.release);
  }
  child.release = -1;
  int status = 0;
  const bool ended =
      WaitUntil([&] { return waitpid(child.pid, &status, WNOHANG) == child.pid; }, timeoutMs);
  if (!ended) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Fork : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer does not follow a child of a threaded process that
    // starts threads of its own.
    GTEST_SKIP() << "fork() of a threaded process under ThreadSanitizer";
#endif
    ASSERT_TRUE(printer_.connected()) << "no printer simulator";
    ASSERT_TRUE(printer_.reset());
    ASSERT_TRUE(terminal_.ready()) << "no library or printer port";
    ASSERT_TRUE(library_.loaded()) << library_.error();
    printText_ = library_.function<PrintTextFunction>("PrintText");
    beginPrint_ = library_.function<BeginPrintFunction>("BeginPrint");
    ASSERT_TRUE(printText_ != nullptr && beginPrint_ != nullptr);
  }

  // PrintText for each line, then BeginPrint: the first result that was not
  // HS_OK, else HS_OK.
  int Receipt(const std::string& tag, int receipt, int lines) {
    int result = HS_OK;
    for (int line = 0; line < lines; ++line) {
      const int printed = printText_(ReceiptLine({tag, receipt, line}, kWidth).c_str(), 0);
      if (result == HS_OK) result = printed;
    }
    const int begun = beginPrint_(0);
    return result == HS_OK ? begun : result;
  }

  std::vector<LineTag> PrintedLines() {
    std::vector<LineTag> lines;
    for (const auto& text : DecodedTexts(printer_.decoded())) {
      LineTag tag;
      if (ParseReceiptLine(text, &tag)) lines.push_back(tag);
    }
    return lines;
  }

  bool WaitForLines(std::size_t total) {
    return WaitUntil([&] { return printer_.sync() && PrintedLines().size() >= total; },
                     kPrintTimeoutMs);
  }

  // Each receipt of `expected` (tag and receipt to its line count) is one
  // unbroken run of its lines in order, printed once; nothing else came.
  void ExpectWholeReceipts(const std::map<std::pair<std::string, int>, int>& expected) {
    const auto lines = PrintedLines();
    std::map<std::pair<std::string, int>, int> seen;
    std::size_t at = 0;
    while (at < lines.size()) {
      const LineTag& first = lines[at];
      const auto key = std::make_pair(first.tag, first.receipt);
      const auto count = expected.find(key);
      ASSERT_NE(count, expected.end()) << "a receipt nobody printed: " << first.tag;
      ASSERT_EQ(seen[key]++, 0) << first.tag << " r" << first.receipt << " printed twice";
      for (int line = 0; line < count->second; ++line, ++at) {
        ASSERT_LT(at, lines.size()) << first.tag << " r" << first.receipt << " cut short";
        ASSERT_EQ(lines[at], (LineTag{first.tag, first.receipt, line}))
            << "line " << at << " of the stream";
      }
    }
    EXPECT_EQ(seen.size(), expected.size()) << "receipts lost";
  }

  // The receipts that lack lines, for a failure's message.
  std::string Shortfall(const std::map<std::pair<std::string, int>, int>& expected) {
    std::map<std::pair<std::string, int>, int> seen;
    std::map<std::pair<std::string, int>, int> last;
    for (const LineTag& line : PrintedLines()) {
      ++seen[{line.tag, line.receipt}];
      last[{line.tag, line.receipt}] = line.line;
    }
    std::string missing;
    int unparsed = 0;
    for (const auto& text : DecodedTexts(printer_.decoded())) {
      LineTag tag;
      if (!ParseReceiptLine(text, &tag) && ++unparsed <= 4) missing += "; not a line: " + text;
    }
    for (const auto& [key, lines] : expected)
      if (seen[key] != lines)
        missing += "; " + key.first + " r" + std::to_string(key.second) + " " +
                   std::to_string(seen[key]) + " of " + std::to_string(lines) + ", the last l" +
                   std::to_string(last[key]);
    return missing;
  }

  // The parent is still counted in a slot of its own.
  void ExpectParentAlone(const SharedRecordView& record) {
    EXPECT_EQ(record.attachCount(), 1u);
    int ours = 0;
    for (uint32_t slot = 1; slot <= kRecordProcessSlots; ++slot)
      if (record.processToken(slot) >> 32 == static_cast<uint64_t>(getpid())) ++ours;
    EXPECT_EQ(ours, 1) << "the parent's slot was freed by a child";
  }

  const FreshInstance instance_;
  PrinterClient printer_;
  const PrinterTerminal terminal_{PrinterSetup{"KE1", "115200", true}};
  LoadedLibrary library_{terminal_.libraryPath()};
  PrintTextFunction printText_ = nullptr;
  BeginPrintFunction beginPrint_ = nullptr;
};

// The parent's worker prints (and logs) a long receipt while children are
// forked one after the other; each child prints a receipt of its own and
// exits, and the parent goes on printing between the forks and after.
// Disabled until the printer port's open stops dropping what the previous
// process wrote to a pseudo-terminal that the simulator had not read yet (a
// serial port drains at close; a pseudo-terminal does not): with five
// processes taking turns, one run in a few loses a child's lines there.
// Run it with --gtest_also_run_disabled_tests.
TEST_F(Fork, DISABLED_ChildrenPrintBesideTheParentAndTheirExitLeavesItsSlot) {
  constexpr int kChildren = 4;
  std::map<std::pair<std::string, int>, int> expected;
  ASSERT_EQ(Receipt("P", 0, 200), HS_OK);
  expected[{"P", 0}] = 200;
  std::vector<Child> children;
  for (int k = 0; k < kChildren; ++k) {
    const std::string tag = "C" + std::to_string(k);
    Child child = ForkChild([&] { return Receipt(tag, 0, 20) == HS_OK ? 0 : 2; });
    ASSERT_GT(child.pid, 0);
    children.push_back(child);
    expected[{tag, 0}] = 20;
    ASSERT_EQ(Receipt("P", k + 1, 30), HS_OK);
    expected[{"P", k + 1}] = 30;
  }
  std::size_t total = 0;
  for (const auto& [key, lines] : expected) total += lines;
  const bool printed = WaitForLines(total);
  for (Child& child : children) EXPECT_EQ(ReleaseAndWait(child), 0) << "child " << child.pid;
  ASSERT_TRUE(printed) << "printed " << PrintedLines().size() << " of " << total << " lines"
                       << Shortfall(expected);
  ExpectWholeReceipts(expected);

  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped());
  ExpectParentAlone(record);
  ASSERT_EQ(Receipt("P", kChildren + 1, 5), HS_OK);
  expected[{"P", kChildren + 1}] = 5;
  EXPECT_TRUE(WaitForLines(total + 5));
  ExpectWholeReceipts(expected);
}

// A checkout that daemonizes: it prints, and once its receipt is out it
// forks and its first process exits at once; the daemon (a new session)
// prints a long receipt while another checkout (the test) prints one of the
// same length.
TEST_F(Fork, DaemonizedCheckoutPrintsWholeReceiptsBesideAnother) {
  constexpr int kLong = 600;
  // The daemon is reparented to this process when its first process exits.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int go[2], daemonPid[2], release[2];
  ASSERT_TRUE(pipe(go) == 0 && pipe(daemonPid) == 0 && pipe(release) == 0);
  Child first = ForkChild([&] {
    if (Receipt("A", 0, 10) != HS_OK) return 2;
    char word = 0;
    if (read(go[0], &word, 1) != 1) return 3;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      setsid();
      const int code = Receipt("D", 0, kLong) == HS_OK ? 0 : 2;
      struct pollfd done {
        release[0], POLLIN, 0
      };
      poll(&done, 1, kPrintTimeoutMs);
      std::exit(code);
    }
    return write(daemonPid[1], &pid, sizeof pid) == sizeof pid && pid > 0 ? 0 : 3;
  });
  ASSERT_GT(first.pid, 0);
  ::close(go[0]);
  ::close(daemonPid[1]);
  ::close(release[0]);
  ASSERT_TRUE(WaitForLines(10)) << "the first process's receipt never came out";
  ASSERT_EQ(write(go[1], "g", 1), 1);
  pid_t daemon = -1;
  ASSERT_EQ(read(daemonPid[0], &daemon, sizeof daemon), static_cast<ssize_t>(sizeof daemon));
  EXPECT_EQ(ReleaseAndWait(first), 0);
  ASSERT_EQ(Receipt("T", 0, kLong), HS_OK);

  const bool printed = WaitForLines(10 + 2 * kLong);
  Child daemonChild{daemon, release[1]};
  EXPECT_EQ(ReleaseAndWait(daemonChild), 0) << "the daemon";
  for (int fd : {go[1], daemonPid[0]}) ::close(fd);
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(printed) << "printed " << PrintedLines().size() << " lines";
  ExpectWholeReceipts({{{"A", 0}, 10}, {{"D", 0}, kLong}, {{"T", 0}, kLong}});
  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped());
  ExpectParentAlone(record);
}

}  // namespace
}  // namespace kestrune::test
