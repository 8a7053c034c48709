// An installed library reads its configuration through a link beside it, made
// by its package or its administrator (to /etc/kestrune). The file behind the
// link is read as any other; when it is missing or broken, nothing is written:
// not through the link into the administrator's folder, not over the link, and
// no copy of the broken file beside either.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "config/settings.h"
#include "support/config_dir_test.h"
#include "support/config_documents.h"
#include "support/file_contents.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;
using config::Setting;

std::set<std::string> Names(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

class ConfigurationLinkTest : public ConfigDirTest {
 protected:
  void SetUp() override {
    ConfigDirTest::SetUp();
    fs::create_symlink(Target(), ConfigFile());
  }
  std::string Target() const { return etc_.File("DalvexKestrune.xml"); }

  // Neither folder holds anything but the link and, when it was there, the file.
  void ExpectNothingWritten(const std::optional<std::string>& target) {
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ConfigFile())));
    EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"DalvexKestrune.xml"});
    if (target) {
      EXPECT_EQ(ReadBytes(Target()), *target);
      EXPECT_EQ(Names(etc_.Path()), std::set<std::string>{"DalvexKestrune.xml"});
    } else {
      EXPECT_TRUE(fs::is_empty(etc_.Path()));
    }
  }

  TempDir etc_;
};

TEST_F(ConfigurationLinkTest, TheFileBehindTheLinkIsRead) {
  const std::string document = Replaced(DefaultText(), "<Model>KC1</Model>", "<Model>KA1</Model>");
  WriteBytes(Target(), document);
  config::LoadSettingsOrDefaults();
  ExpectSettings(With(DefaultValues(), {{Setting::Model, "KA1"}}));
  ExpectNothingWritten(document);
}

TEST_F(ConfigurationLinkTest, AMissingFileIsNotWrittenThroughTheLinkNorInItsPlace) {
  config::LoadSettingsOrDefaults();
  ExpectSettings(config::SettingValues{});
  ExpectNothingWritten(std::nullopt);
}

TEST_F(ConfigurationLinkTest, ABrokenFileIsLeftAsItIsWithNoCopyBesideIt) {
  const std::string broken = "<Kestrune><Model>KA1</Model>";
  WriteBytes(Target(), broken);
  config::LoadSettingsOrDefaults();
  ExpectSettings(config::SettingValues{});
  ExpectNothingWritten(broken);
}

}  // namespace
}  // namespace kestrune::test
