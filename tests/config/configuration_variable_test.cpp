// KESTRUNE_CONFIG names the file the library reads in place of the one beside
// it, and the default document goes there when that file is missing or broken.
#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "support/config_dir_test.h"
#include "support/config_documents.h"
#include "support/file_contents.h"
#include "support/scoped_environment.h"

namespace kestrune::test {
namespace {

class ConfigurationVariableTest : public ConfigDirTest {
 protected:
  std::string NamedFile() const { return dir_.File("terminal.xml"); }
  std::string WithModel(const char* model) const {
    return Replaced(DefaultText(), "<Model>KC1</Model>",
                    std::string("<Model>") + model + "</Model>");
  }
};

TEST_F(ConfigurationVariableTest, TheNamedFileIsReadInPlaceOfTheOneBesideTheLibrary) {
  WriteBytes(ConfigFile(), WithModel("KA2"));
  WriteBytes(NamedFile(), WithModel("KB1"));
  ScopedEnvironment named(config::kConfigurationVariable, NamedFile());
  EXPECT_EQ(config::ConfigurationPath(), NamedFile());
  ASSERT_TRUE(config::LoadSettings());
  EXPECT_EQ(config::GetSetting(config::Setting::Model), "KB1");
}

TEST_F(ConfigurationVariableTest, UnsetTheFileBesideTheLibraryIsRead) {
  ScopedEnvironment unset(config::kConfigurationVariable, "");
  EXPECT_EQ(config::ConfigurationPath(), ConfigFile());
}

// The default document and a broken file's copy go where the variable points;
// the file beside the library (an installed library's link) is not touched.
TEST_F(ConfigurationVariableTest, AMissingOrBrokenNamedFileIsReplacedWhereItIs) {
  WriteBytes(ConfigFile(), WithModel("KA2"));
  ScopedEnvironment named(config::kConfigurationVariable, NamedFile());
  config::LoadSettingsOrDefaults();
  EXPECT_EQ(ReadBytes(NamedFile()), DefaultText());
  WriteBytes(NamedFile(), "<Kestrune>");
  config::LoadSettingsOrDefaults();
  EXPECT_EQ(ReadBytes(NamedFile()), DefaultText());
  EXPECT_EQ(ReadBytes(NamedFile() + ".broken"), "<Kestrune>");
  EXPECT_EQ(ReadBytes(ConfigFile()), WithModel("KA2"));
  EXPECT_FALSE(FileExists(BackupFile()));
}

}  // namespace
}  // namespace kestrune::test
