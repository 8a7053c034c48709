#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "config/settings.h"
#include "support/config_dir_test.h"
#include "support/config_documents.h"
#include "support/file_contents.h"

namespace kestrune::test {
namespace {

using DefaultDocumentTest = ConfigDirTest;

TEST_F(DefaultDocumentTest, MissingFileGetsTheDefaultDocumentByteForByte) {
  EXPECT_FALSE(config::LoadSettings());
  config::LoadSettingsOrDefaults();

  const std::string written = ReadBytes(ConfigFile());
  EXPECT_EQ(written, DefaultText());
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.front(), '<');  // no byte-order mark
  EXPECT_TRUE(written.ends_with("</Kestrune>\r\n"));
  EXPECT_EQ(DefaultLines().size(), 37u);
  std::size_t lineFeeds = 0;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\n') continue;
    ++lineFeeds;
    EXPECT_TRUE(i > 0 && written[i - 1] == '\r') << "bare LF at byte " << i;
  }
  EXPECT_EQ(lineFeeds, 37u);
  EXPECT_FALSE(FileExists(BackupFile()));  // a missing file has nothing to keep
}

TEST_F(DefaultDocumentTest, DefaultDocumentReadsBackTheDefaults) {
  config::LoadSettingsOrDefaults();
  ExpectSettings(DefaultValues());
  EXPECT_TRUE(config::LoadSettings());
  ExpectSettings(DefaultValues());
}

TEST_F(DefaultDocumentTest, ConfigurationPathIsBesideTheLibrary) {
  EXPECT_EQ(config::ConfigurationPath(), ConfigFile());
}

TEST_F(DefaultDocumentTest, LoadableFileIsNeverRewritten) {
  const std::string own = Replaced(DefaultText(), "<Model>KC1</Model>", "<Model>KA2</Model>");
  WriteBytes(ConfigFile(), own);
  config::LoadSettingsOrDefaults();
  EXPECT_EQ(ReadBytes(ConfigFile()), own);
  EXPECT_EQ(config::GetSetting(config::Setting::Model), "KA2");
  EXPECT_FALSE(FileExists(BackupFile()));
}

TEST_F(DefaultDocumentTest, WriteDefaultConfigurationReportsWhetherTheFileWasWritten) {
  EXPECT_TRUE(config::WriteDefaultConfiguration());
  EXPECT_EQ(ReadBytes(ConfigFile()), DefaultText());
  SetModuleDirectoryFromPath((dir_.Path() / "absent" / "kestrune.dll").string());
  EXPECT_FALSE(config::WriteDefaultConfiguration());
}

// The document goes to a file of its own first and is renamed over the old
// one: nothing but the configuration file is left in the directory.
TEST_F(DefaultDocumentTest, NoTemporaryFileIsLeftBehind) {
  WriteBytes(ConfigFile(), "<Kestrune>");
  config::LoadSettingsOrDefaults();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DalvexKestrune.xml", "DalvexKestrune.xml.broken"}));
}

}  // namespace
}  // namespace kestrune::test
