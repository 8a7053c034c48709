#include <gtest/gtest.h>

#include <string>

#include "config/log.h"
#include "config/settings.h"
#include "config/settings_publish.h"
#include "support/config_dir_test.h"
#include "support/config_documents.h"
#include "support/file_contents.h"

namespace kestrune::test {
namespace {

struct ChangeCase {
  const char* name;
  std::string editedFile;
  bool changed;
};

std::vector<ChangeCase> ChangeCases() {
  const std::string d = DefaultText();
  const std::string cut = R"(<AutoCut Format="[Enable][Disable]">Disable</AutoCut>)";
  return {
      {"SameFile", d, false},
      {"FormatAttributeOnly",
       Replaced(d, R"(<AutoCut Format="[Enable][Disable]">)", R"(<AutoCut Format="[On][Off]">)"),
       false},
      {"CommentOnly", Replaced(d, "<!--Scale Parameters-->", "<!--Waage-->"), false},
      {"DisableInLowerCase",
       Replaced(d, cut, R"(<AutoCut Format="[Enable][Disable]">disable</AutoCut>)"), true},
      {"ModelCode", Replaced(d, "<Model>KC1</Model>", "<Model>KC2</Model>"), true},
      {"SettingNoOperationActsOn", Replaced(d, ">0</BitmapDelay>", ">5</BitmapDelay>"), true},
  };
}

class SettingsChangeTest : public ConfigDirTest,
                           public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SettingsChangeTest, ReloadAfterEditComparesWithTheSnapshot) {
  WriteBytes(ConfigFile(), DefaultText());
  ASSERT_TRUE(config::LoadSettings());
  config::SnapshotSettings();
  WriteBytes(ConfigFile(), GetParam().editedFile);
  config::LoadSettingsOrDefaults();
  EXPECT_EQ(config::SettingsChanged(), GetParam().changed);
}

INSTANTIATE_TEST_SUITE_P(Edits, SettingsChangeTest, ::testing::ValuesIn(ChangeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using SnapshotTest = ConfigDirTest;

TEST_F(SnapshotTest, FirstLoadDiffersFromTheEmptySnapshot) {
  config::SnapshotSettings();
  config::LoadSettingsOrDefaults();
  EXPECT_TRUE(config::SettingsChanged());
  config::SnapshotSettings();
  EXPECT_FALSE(config::SettingsChanged());
}

TEST_F(SnapshotTest, FailedReloadChangesNothing) {
  WriteBytes(ConfigFile(), DefaultText());
  ASSERT_TRUE(config::LoadSettings());
  config::SnapshotSettings();
  WriteBytes(ConfigFile(), "<Kestrune>");
  EXPECT_FALSE(config::LoadSettings());
  EXPECT_FALSE(config::SettingsChanged());
}

// The switches that every log entry reads without a copy of the snapshot
// follow each way the snapshot changes.
struct SwitchStep {
  const char* name;
  void (*change)(const std::string& configFile);
};

void ExpectSwitchesAsSettings(const char* step) {
  for (int i = 0; i < config::kSettingCount; ++i) {
    const auto setting = static_cast<config::Setting>(i);
    EXPECT_EQ(config::SettingIsEnable(setting), config::SettingIs(setting, "Enable"))
        << step << ": " << config::SettingName(setting);
  }
  EXPECT_EQ(config::LogOn(config::LOG_PRINTER_STAMPED),
            config::SettingIs(config::Setting::PrinterAutolog, "Enable"))
      << step;
  EXPECT_EQ(config::LogOn(config::LOG_SCALE_TEXT),
            config::SettingIs(config::Setting::ScaleAutolog, "Enable"))
      << step;
  EXPECT_FALSE(config::LogOn(3)) << step;
}

TEST_F(SnapshotTest, SwitchesFollowEveryChangeOfTheSnapshot) {
  const std::string off = R"(">Disable</Autolog>)", on = R"(">Enable</Autolog>)";
  const std::string enabled = Replaced(Replaced(Replaced(DefaultText(), off, on), off, on),
                                       ">Disable</AutoCut>", ">Enable</AutoCut>");
  ASSERT_NE(enabled, DefaultText());
  const SwitchStep steps[] = {
      {"load with logs on", [](const std::string&) {}},
      {"one setting set",
       [](const std::string&) { config::SetSetting(config::Setting::PrinterAutolog, "Disable"); }},
      {"set to Enable",
       [](const std::string&) { config::SetSetting(config::Setting::PrinterStatus, "Enable"); }},
      {"reload of the default file",
       [](const std::string& file) {
         WriteBytes(file, DefaultText());
         config::LoadSettingsOrDefaults();
       }},
      {"cleared", [](const std::string&) { config::ClearSettings(); }},
      {"released", [](const std::string&) { config::ReleaseSettings(); }},
  };
  WriteBytes(ConfigFile(), enabled);
  ASSERT_TRUE(config::LoadSettings());
  ASSERT_TRUE(config::LogOn(config::LOG_PRINTER_STAMPED));
  for (const SwitchStep& step : steps) {
    step.change(ConfigFile());
    ExpectSwitchesAsSettings(step.name);
  }
}

}  // namespace
}  // namespace kestrune::test
