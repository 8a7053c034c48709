#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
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

}  // namespace
}  // namespace kestrune::test
