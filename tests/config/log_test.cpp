#include "config/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/settings.h"
#include "support/config_dir_test.h"
#include "support/file_contents.h"

namespace kestrune::test {
namespace {

using namespace std::string_literals;
using config::Setting;

constexpr platform::LocalTime kNow{2024, 3, 5, 14, 3, 7};
const std::string kStamp = "2024-03-05 14:03:07:  ";

class LogTest : public ConfigDirTest {
 protected:
  void SetUp() override {
    ConfigDirTest::SetUp();
    clock_.setLocalTime(kNow);
    config::SetSetting(Setting::ScaleLogFileName, dir_.File("scale.log"));
    config::SetSetting(Setting::PrinterLogFileName, dir_.File("printer.txt"));
    EnableLogs("Enable");
  }

  void EnableLogs(const std::string& value) {
    config::SetSetting(Setting::ScaleAutolog, value);
    config::SetSetting(Setting::PrinterAutolog, value);
  }

  std::string ScaleLog() const { return dir_.File("scale2024-03.txt"); }
  std::string PrinterLog() const { return dir_.File("printer2024-03.txt"); }

  int FilesInDirectory() const {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      ++count;
    return count;
  }
};

struct KindCase {
  int kind;
  std::string scale;    // expected ScaleLog bytes, empty: no file
  std::string printer;  // expected PrinterLog bytes, empty: no file
};

class LogKindTest : public LogTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(LogKindTest, EntryGoesToItsLogWithOrWithoutStamp) {
  config::WriteLog(GetParam().kind, "abc\r\n");
  EXPECT_EQ(FileExists(ScaleLog()), !GetParam().scale.empty());
  EXPECT_EQ(FileExists(PrinterLog()), !GetParam().printer.empty());
  EXPECT_EQ(ReadBytes(ScaleLog()), GetParam().scale);
  EXPECT_EQ(ReadBytes(PrinterLog()), GetParam().printer);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LogKindTest,
    ::testing::Values(KindCase{config::LOG_SCALE_STAMPED, kStamp + "abc\r\r\n", ""},
                      KindCase{config::LOG_SCALE_TEXT, "abc\r\r\n", ""},
                      KindCase{config::LOG_PRINTER_STAMPED, "", kStamp + "abc\r\r\n"},
                      KindCase{config::LOG_PRINTER_TEXT, "", "abc\r\r\n"}, KindCase{3, "", ""},
                      KindCase{-1, "", ""}, KindCase{12, "", ""}));

struct DataCase {
  int kind;
  std::string data;
  std::string expected;  // in the kind's log
};

class LogDataTest : public LogTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(LogDataTest, PrinterKindsKeepEveryByteScaleKindsStopAtZero) {
  const DataCase& c = GetParam();
  config::WriteLogData(c.kind, c.data.data(), c.data.size());
  const bool scale = c.kind == config::LOG_SCALE_STAMPED || c.kind == config::LOG_SCALE_TEXT;
  EXPECT_EQ(ReadBytes(scale ? ScaleLog() : PrinterLog()), c.expected);
}

const std::string kTenBytes = "ab\0c\nfghij"s;  // third byte zero, fifth a line feed

INSTANTIATE_TEST_SUITE_P(
    Data, LogDataTest,
    ::testing::Values(DataCase{config::LOG_PRINTER_STAMPED, kTenBytes, kStamp + "ab\0c\r\nfghij"s},
                      DataCase{config::LOG_PRINTER_TEXT, kTenBytes, "ab\0c\r\nfghij"s},
                      DataCase{config::LOG_PRINTER_STAMPED, "", kStamp},
                      DataCase{config::LOG_SCALE_STAMPED, kTenBytes, kStamp + "ab"},
                      DataCase{config::LOG_SCALE_TEXT, "xyz", "xyz"}));

TEST_F(LogTest, TenBytesBecomeStampAndElevenBytes) {
  config::WriteLogData(config::LOG_PRINTER_STAMPED, kTenBytes.data(), kTenBytes.size());
  EXPECT_EQ(ReadBytes(PrinterLog()).size(), kStamp.size() + 11);
}

class LogSwitchTest : public LogTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LogSwitchTest, AnythingButEnableKeepsTheLogsOff) {
  EnableLogs(GetParam());
  for (int kind : {0, 1, 2, 11}) {
    config::WriteLog(kind, "abc\r\n");
    config::WriteLogData(kind, "abc", 3);
  }
  EXPECT_EQ(FilesInDirectory(), 0);
}

INSTANTIATE_TEST_SUITE_P(Switches, LogSwitchTest,
                         ::testing::Values("Disable", "enable", "", " Enable", "Enable ",
                                           "ENABLE"));

TEST_F(LogTest, SwitchIsReadAtEachCall) {
  config::WriteLog(config::LOG_SCALE_TEXT, "one ");
  config::SetSetting(Setting::ScaleAutolog, "Disable");
  config::WriteLog(config::LOG_SCALE_TEXT, "two ");
  config::SetSetting(Setting::ScaleAutolog, "Enable");
  config::WriteLog(config::LOG_SCALE_TEXT, "three");
  EXPECT_EQ(ReadBytes(ScaleLog()), "one three");
}

TEST_F(LogTest, EntriesAreAppendedToWhatIsThere) {
  WriteBytes(ScaleLog(), "earlier\r\n");
  config::WriteLog(config::LOG_SCALE_STAMPED, "first");
  config::WriteLog(config::LOG_SCALE_TEXT, "\r\n");
  config::WriteLog(config::LOG_SCALE_STAMPED, "second");
  EXPECT_EQ(ReadBytes(ScaleLog()), "earlier\r\n" + kStamp + "first\r\r\n" + kStamp + "second");
}

TEST_F(LogTest, NewMonthBeginsANewFile) {
  clock_.setLocalTime({2024, 1, 31, 23, 59, 59});
  config::WriteLog(config::LOG_PRINTER_STAMPED, "last");
  clock_.setLocalTime({2024, 2, 1, 0, 0, 0});
  config::WriteLog(config::LOG_PRINTER_STAMPED, "first");
  EXPECT_EQ(ReadBytes(dir_.File("printer2024-01.txt")), "2024-01-31 23:59:59:  last");
  EXPECT_EQ(ReadBytes(dir_.File("printer2024-02.txt")), "2024-02-01 00:00:00:  first");
}

TEST_F(LogTest, UnopenableFileLosesTheEntrySilently) {
  WriteBytes(dir_.File("plain"), "");
  config::SetSetting(Setting::ScaleLogFileName,
                     (dir_.Path() / "plain" / "sub" / "scale.log").string());
  config::WriteLog(config::LOG_SCALE_STAMPED, "lost\r\n");
  config::WriteLog(config::LOG_PRINTER_STAMPED, "kept");
  EXPECT_EQ(FilesInDirectory(), 2);  // "plain" and the printer log
  EXPECT_EQ(ReadBytes(PrinterLog()), kStamp + "kept");
}

TEST_F(LogTest, ShortFileNameLogsToTheMonthInTheCurrentDirectory) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  config::SetSetting(Setting::ScaleLogFileName, "abc");
  config::WriteLog(config::LOG_SCALE_TEXT, "short");
  std::filesystem::current_path(previous);
  EXPECT_EQ(ReadBytes(dir_.File("2024-03.txt")), "short");
}

// A Windows path in the configuration names folders with backslashes; the log
// lands in the same folder on both systems.
TEST_F(LogTest, BackslashesSeparateFolders) {
  std::filesystem::create_directory(dir_.Path() / "sub");
  config::SetSetting(Setting::ScaleLogFileName, dir_.Path().string() + "\\sub\\scale.log");
  config::WriteLog(config::LOG_SCALE_STAMPED, "abc\n");
  EXPECT_EQ(ReadBytes((dir_.Path() / "sub" / "scale2024-03.txt").string()), kStamp + "abc\r\n");
}

}  // namespace
}  // namespace kestrune::test
