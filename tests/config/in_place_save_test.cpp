// A configuration saved in place (truncated, then written, as editors and
// scripts save) that a reload reads half-way: the file is read again after a
// pause, and only one that stays broken is replaced, its bytes kept beside it.
// The pause is where the save goes on: a clock whose sleep runs the next step
// of the writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/settings.h"
#include "platform/time.h"
#include "support/config_dir_test.h"
#include "support/config_documents.h"
#include "support/file_contents.h"

namespace kestrune::test {
namespace {

using config::Setting;

// What the writer puts in the file at each pause of the reader, in turn
// (kRemoved: it removes the file); after the last, the file stays as it is.
const char kRemoved[] = "(removed)";
std::vector<std::string> gSteps;
std::string gFile;
std::vector<uint32_t> gPauses;

void SleepAndWrite(uint32_t ms) {
  gPauses.push_back(ms);
  if (gPauses.size() > gSteps.size()) return;
  const std::string& step = gSteps[gPauses.size() - 1];
  if (step == kRemoved)
    std::filesystem::remove(gFile);
  else
    WriteBytes(gFile, step);
}

class InPlaceSaveTest : public ConfigDirTest {
 protected:
  void SetUp() override {
    ConfigDirTest::SetUp();
    ops_ = platform::Time();
    ops_.sleepMs = SleepAndWrite;
    previous_ = platform::SetTimeOps(&ops_);
    gFile = ConfigFile();
    gPauses.clear();
    // Values of our own first, so that a reload that takes nothing keeps them.
    WriteBytes(ConfigFile(), Replaced(DefaultText(), "<Model>KC1</Model>", "<Model>KA1</Model>"));
    ASSERT_TRUE(config::LoadSettings());
  }
  void TearDown() override {
    platform::SetTimeOps(previous_);
    ConfigDirTest::TearDown();
  }

  platform::TimeOps ops_{};
  const platform::TimeOps* previous_ = nullptr;
};

TEST_F(InPlaceSaveTest, EachCase) {
  const std::string edit = Replaced(DefaultText(), "<Model>KC1</Model>", "<Model>KF1</Model>");
  const std::string half = edit.substr(0, edit.size() / 2);
  const std::string broken = "<Kestrune><Model>KB1</Model>";
  struct Case {
    const char* what;
    std::string first;               // what the reload reads first
    std::vector<std::string> steps;  // what the writer puts at each pause
    std::string file;                // the file afterwards
    const char* backup;              // the .broken file, or nullptr for none
    const char* model;               // Model afterwards
    std::size_t pauses;
  } cases[] = {
      {"read half-way, whole at the second read", half, {edit}, edit, nullptr, "KF1", 1},
      {"broken and staying so", broken, {}, DefaultText(), broken.c_str(), "KC1", 1},
      {"written again meanwhile, then staying broken",
       half,
       {broken},
       DefaultText(),
       broken.c_str(),
       "KC1",
       2},
      {"still being written at every read",
       half.substr(0, 100),
       {half.substr(0, 200), half},
       half,
       nullptr,
       "KA1",
       2},
      {"removed meanwhile", broken, {kRemoved}, DefaultText(), nullptr, "KC1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(BackupFile());
    gSteps = c.steps;
    gPauses.clear();
    WriteBytes(ConfigFile(), c.first);
    config::LoadSettingsOrDefaults();
    EXPECT_EQ(ReadBytes(ConfigFile()), c.file);
    EXPECT_EQ(std::filesystem::exists(BackupFile()), c.backup != nullptr);
    if (c.backup != nullptr) {
      EXPECT_EQ(ReadBytes(BackupFile()), c.backup);
    }
    EXPECT_EQ(config::GetSetting(Setting::Model), c.model);
    EXPECT_EQ(gPauses, std::vector<uint32_t>(c.pauses, 100));
    // Back to values of our own for the next case.
    WriteBytes(ConfigFile(), Replaced(DefaultText(), "<Model>KC1</Model>", "<Model>KA1</Model>"));
    ASSERT_TRUE(config::LoadSettings());
  }
}

// A missing file is written at once: there is no save to wait for.
TEST_F(InPlaceSaveTest, AMissingFileIsNotWaitedFor) {
  std::filesystem::remove(ConfigFile());
  config::LoadSettingsOrDefaults();
  EXPECT_EQ(ReadBytes(ConfigFile()), DefaultText());
  EXPECT_TRUE(gPauses.empty());
}

}  // namespace
}  // namespace kestrune::test
