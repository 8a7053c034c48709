#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/log.h"
#include "config/settings.h"
#include "support/config_dir_test.h"
#include "support/file_contents.h"
#include "support/run_threads.h"

namespace kestrune::test {
namespace {

using config::Setting;

constexpr int kThreads = 6;
constexpr int kEntries = 60;
const std::string kStamp = "2024-03-05 14:03:07:  ";
const std::string kPadding(120, '.');

std::string Message(int thread, int entry) {
  return "thread " + std::to_string(thread) + " entry " + std::to_string(entry) + kPadding + "\r\n";
}

// Splits a log into entries at the "\r\r\n" that ends each message and checks
// that every entry is a stamp with a whole message, each thread's in order.
void ExpectWholeEntries(const std::string& log) {
  std::vector<int> next(kThreads, 0);
  std::size_t at = 0;
  int entries = 0;
  while (at < log.size()) {
    std::size_t end = log.find("\r\r\n", at);
    ASSERT_NE(end, std::string::npos) << "unterminated entry at byte " << at;
    const std::string entry = log.substr(at, end + 3 - at);
    int thread = -1;
    ASSERT_EQ(std::sscanf(entry.c_str() + kStamp.size(), "thread %d", &thread), 1) << entry;
    ASSERT_TRUE(thread >= 0 && thread < kThreads) << entry;
    std::string expected = kStamp + Message(thread, next[thread]++);
    ASSERT_EQ(entry, expected.replace(expected.size() - 2, 2, "\r\r\n"));
    at = end + 3;
    ++entries;
  }
  EXPECT_EQ(entries, kThreads * kEntries);
}

using LogConcurrencyTest = ConfigDirTest;

TEST_F(LogConcurrencyTest, StampedEntriesOfManyThreadsAreNeverSplit) {
  clock_.setLocalTime({2024, 3, 5, 14, 3, 7});
  config::SetSetting(Setting::ScaleAutolog, "Enable");
  config::SetSetting(Setting::PrinterAutolog, "Enable");
  config::SetSetting(Setting::ScaleLogFileName, dir_.File("scale.txt"));
  config::SetSetting(Setting::PrinterLogFileName, dir_.File("printer.txt"));

  std::vector<std::function<void()>> tasks;
  for (int t = 0; t < kThreads; ++t) {
    tasks.push_back([t] {
      for (int e = 0; e < kEntries; ++e) {
        const std::string message = Message(t, e);
        config::WriteLog(config::LOG_SCALE_STAMPED, message.c_str());
        config::WriteLogData(config::LOG_PRINTER_STAMPED, message.data(), message.size());
      }
    });
  }
  RunConcurrently(tasks);

  ExpectWholeEntries(ReadBytes(dir_.File("scale2024-03.txt")));
  ExpectWholeEntries(ReadBytes(dir_.File("printer2024-03.txt")));
}

}  // namespace
}  // namespace kestrune::test
