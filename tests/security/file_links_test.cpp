// Logs and the configuration file in a folder that every user may write
// (sticky, like /tmp): the library runs as root, nobody plants links and files
// there beforehand. Nothing planted is followed, read, appended to or
// truncated; in a folder of our own the library follows links as usual.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/process_environment.h"
#include "harness/test_instance.h"
#include "kestrune/kestrune.h"
#include "other_user.h"
#include "scale_configuration.h"
#include "support/temp_dir.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

const std::string kSecret = "the victim's own file\n";

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// "scale2026-12.txt": the month's scale log of a logFileName "scale.txt".
std::string MonthlyScaleLog() {
  std::time_t now = std::time(nullptr);
  char month[16];
  std::strftime(month, sizeof month, "%Y-%m", std::localtime(&now));
  return std::string("scale") + month + ".txt";
}

bool IsLink(const fs::path& path) {
  return fs::is_symlink(fs::symlink_status(path));
}

// A folder in /tmp that every user may write, with the sticky bit, removed again.
class SharedFolder {
 public:
  SharedFolder() {
    char name[] = "/tmp/kestrune-shared-XXXXXX";
    if (mkdtemp(name) != nullptr && chmod(name, 01777) == 0) path_ = name;
  }
  ~SharedFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class FileLinkSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* why = nullptr;
    if (!test::CanSwitchUsers(&why)) GTEST_SKIP() << why;
    ASSERT_FALSE(shared_.path().empty());
    WriteText(victim_, kSecret);
  }

  // Loads a copy of the library whose scale log lies in `logDir`; the scale
  // on port "none" fails at once and logs why.
  void LogOneScaleEntry(const fs::path& logDir) {
    test::LibraryCopy copy(test::CopyConfiguration::None);
    ASSERT_TRUE(copy.ready());
    WriteText(copy.directory() / test::kConfigurationFileName,
              testing::ScaleConfiguration("KC1", "none", "9600", logDir));
    test::LoadedLibrary library(copy.path());
    ASSERT_TRUE(library.loaded()) << library.error();
    char frame[17] = {};
    EXPECT_EQ(library.function<int (*)(char*)>("read_standard")(frame), HS_FAIL);
  }

  test::FreshInstance instance_;
  SharedFolder shared_;
  test::TempDir own_;
  fs::path victim_ = own_.Path() / "victim.txt";
};

TEST_F(FileLinkSecurityTest, ALogLinkPlantedInASharedFolderIsNotFollowed) {
  const fs::path log = shared_.path() / MonthlyScaleLog();
  ASSERT_EQ(test::RunAsNobody([&] { return symlink(victim_.c_str(), log.c_str()) == 0 ? 0 : 1; }),
            0);
  LogOneScaleEntry(shared_.path());
  EXPECT_EQ(FileText(victim_), kSecret);
  EXPECT_TRUE(IsLink(log));
}

TEST_F(FileLinkSecurityTest, ALogFilePlantedInASharedFolderIsNotWritten) {
  const fs::path log = shared_.path() / MonthlyScaleLog();
  ASSERT_EQ(test::RunAsNobody([&] {
              WriteText(log, "planted\n");
              return fs::exists(log) ? 0 : 1;
            }),
            0);
  LogOneScaleEntry(shared_.path());
  EXPECT_EQ(FileText(log), "planted\n");
}

TEST_F(FileLinkSecurityTest, OurOwnLogsAreWrittenInASharedFolderAndFollowedInOurs) {
  LogOneScaleEntry(shared_.path());
  const fs::path log = shared_.path() / MonthlyScaleLog();
  struct stat st {};
  ASSERT_EQ(lstat(log.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_NE(FileText(log).find("Open AD Com Port Fail!"), std::string::npos);

  // A folder of our own: a link there is ours (or root's) to make.
  fs::create_symlink(victim_, own_.Path() / MonthlyScaleLog());
  LogOneScaleEntry(own_.Path());
  EXPECT_NE(FileText(victim_).find("Open AD Com Port Fail!"), std::string::npos);
}

// The configuration file lies beside the library. A library in a shared folder
// finds nobody's link instead of its file: the link's target is neither read
// nor written; the library takes the file as missing and puts its default
// document in the link's place.
TEST_F(FileLinkSecurityTest, AConfigurationLinkPlantedInASharedFolderIsReplaced) {
  const fs::path library =
      shared_.path() / fs::path(test::PathFromEnvironment("KESTRUNE_TEST_LIBRARY")).filename();
  fs::copy_file(test::PathFromEnvironment("KESTRUNE_TEST_LIBRARY"), library);
  const fs::path configuration = shared_.path() / test::kConfigurationFileName;
  ASSERT_EQ(test::RunAsNobody(
                [&] { return symlink(victim_.c_str(), configuration.c_str()) == 0 ? 0 : 1; }),
            0);
  test::LoadedLibrary loaded(library.string());
  ASSERT_TRUE(loaded.loaded()) << loaded.error();
  EXPECT_EQ(FileText(victim_), kSecret);
  EXPECT_FALSE(fs::exists(configuration.string() + ".broken")) << "the target's bytes kept there";
  EXPECT_FALSE(IsLink(configuration));
  EXPECT_NE(FileText(configuration).find("<Model>KC1</Model>"), std::string::npos);
}

}  // namespace
}  // namespace kestrune
