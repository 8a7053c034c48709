// Faults of the configuration's folder and files: whatever cannot be read or
// written, the load writes nothing it should not, the settings keep the values
// they had, and once the fault is gone the next load works again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/module_directory.h"
#include "config/settings.h"
#include "support/default_configuration.h"
#include "support/file_contents.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;
using config::Setting;

struct ConfigFaultCase {
  const char* name;
  // Makes the fault in `dir`, the library's folder-to-be; returns the folder
  // the library is pointed at.
  std::function<fs::path(const fs::path& dir)> make;
  // Takes the fault away again.
  std::function<void(const fs::path& folder)> clear;
};

const std::string kBroken = "<Kestrune><Model>KA1</Model>";

class ConfigFaults : public ::testing::TestWithParam<ConfigFaultCase> {
 protected:
  void SetUp() override {
    // A load that worked, so there are values to keep.
    config::ClearSettings();
    WriteBytes(good_.File("DalvexKestrune.xml"), DefaultText());
    SetModuleDirectoryFromPath(good_.File("kestrune.dll"));
    config::LoadSettingsOrDefaults();
    ASSERT_EQ(config::GetSetting(Setting::Model), "KC1");
  }
  void TearDown() override { config::ClearSettings(); }

  TempDir good_;
  TempDir dir_;
  InstantClock clock_;
};

TEST_P(ConfigFaults, SettingsAreKeptAndTheNextLoadWorks) {
  const ConfigFaultCase& c = GetParam();
  const fs::path folder = c.make(dir_.Path());
  SetModuleDirectoryFromPath((folder / "kestrune.dll").string());
  const auto before = config::CurrentSettings();

  config::LoadSettingsOrDefaults();
  EXPECT_EQ(*config::CurrentSettings(), *before) << "the values the load had are kept";

  c.clear(folder);
  config::LoadSettingsOrDefaults();
  EXPECT_EQ(config::GetSetting(Setting::Model), "KC1");
  EXPECT_EQ(ReadBytes((folder / "DalvexKestrune.xml").string()), DefaultText());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ConfigFaults,
    ::testing::Values(
        ConfigFaultCase{"FolderMissing", [](const fs::path& dir) { return dir / "missing"; },
                        [](const fs::path& folder) { fs::create_directory(folder); }},
        ConfigFaultCase{"FolderIsAFile",
                        [](const fs::path& dir) {
                          WriteBytes((dir / "file").string(), "x");
                          return dir / "file";
                        },
                        [](const fs::path& folder) {
                          fs::remove(folder);
                          fs::create_directory(folder);
                        }},
        ConfigFaultCase{"FileIsAFolder",
                        [](const fs::path& dir) {
                          fs::create_directory(dir / "DalvexKestrune.xml");
                          return dir;
                        },
                        [](const fs::path& folder) {
                          EXPECT_TRUE(fs::is_directory(folder / "DalvexKestrune.xml"))
                              << "left as it was";
                          fs::remove(folder / "DalvexKestrune.xml");
                        }},
        ConfigFaultCase{"BrokenFileWhoseBackupCannotBeWritten",
                        [](const fs::path& dir) {
                          WriteBytes((dir / "DalvexKestrune.xml").string(), kBroken);
                          fs::create_directory(dir / "DalvexKestrune.xml.broken");
                          return dir;
                        },
                        [](const fs::path& folder) {
                          EXPECT_EQ(ReadBytes((folder / "DalvexKestrune.xml").string()), kBroken)
                              << "a broken file whose bytes cannot be kept is left as it is";
                          fs::remove(folder / "DalvexKestrune.xml.broken");
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::test
