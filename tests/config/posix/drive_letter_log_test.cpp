// A Linux terminal has no drive letters: a log path such as the default
// "D:\Scalelog.txt" names nothing, and no file of that name appears in the
// working directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config/log.h"
#include "config/settings.h"
#include "platform/file_system.h"
#include "support/config_dir_test.h"

namespace kestrune::test {
namespace {

using config::Setting;

TEST(LocalFilePathTest, DriveLettersNameNothingAndBackslashesSeparate) {
  struct Case {
    const char* configured;
    const char* local;
  };
  const Case cases[] = {
      {"D:\\Scalelog.txt", ""},
      {"c:relative.txt", ""},
      {"logs\\scale.txt", "logs/scale.txt"},
      {"/var/log/kestrune/scale.txt", "/var/log/kestrune/scale.txt"},
      {"\\\\server\\share\\log.txt", "//server/share/log.txt"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::LocalFilePath(c.configured), c.local) << c.configured;
}

class DriveLetterLogTest : public ConfigDirTest {
 protected:
  void SetUp() override {
    ConfigDirTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    ConfigDirTest::TearDown();
  }
  std::filesystem::path previous_;
};

TEST_F(DriveLetterLogTest, DefaultLogPathsWriteNothing) {
  config::SetSetting(Setting::ScaleAutolog, "Enable");
  config::SetSetting(Setting::ScaleLogFileName, "D:\\Scalelog.txt");
  config::SetSetting(Setting::PrinterAutolog, "Enable");
  config::SetSetting(Setting::PrinterLogFileName, "D:\\POSPrinterlog.txt");
  config::WriteLog(config::LOG_SCALE_STAMPED, "abc\r\n");
  config::WriteLog(config::LOG_PRINTER_STAMPED, "abc\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

}  // namespace
}  // namespace kestrune::test
