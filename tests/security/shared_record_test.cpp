// The record the checkout processes of one user share, seen by another user:
// the library runs as root here, the other user is nobody in a forked child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/process_environment.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"
#include "kestrune/kestrune.h"
#include "other_user.h"
#include "support/temp_dir.h"

namespace kestrune {
namespace {

using test::CopyConfiguration;
using test::LibraryCopy;
using test::LoadedLibrary;

constexpr std::size_t kPlantedSize = 4096;
constexpr char kPlantedByte = 0x5a;

std::string RecordName(const std::string& instance) {
  return "/kestrune-SharedDa-" + instance + "-uid" + std::to_string(geteuid());
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SharedRecordSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* why = nullptr;
    if (!test::CanSwitchUsers(&why)) GTEST_SKIP() << why;
  }
};

TEST_F(SharedRecordSecurityTest, AnotherUserCanNeitherMapNorRemoveTheRecord) {
  test::FreshInstance instance;
  LibraryCopy copy(CopyConfiguration::Quiet);
  ASSERT_TRUE(copy.ready());
  LoadedLibrary library(copy.path());
  ASSERT_TRUE(library.loaded()) << library.error();
  const std::string name = RecordName(instance.name());
  struct stat st {};
  ASSERT_EQ(stat(("/dev/shm" + name).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const int result = test::RunAsNobody([&] {
    if (shm_open(name.c_str(), O_RDONLY, 0) >= 0 || errno != EACCES) return 1;
    if (shm_open(name.c_str(), O_RDWR, 0) >= 0 || errno != EACCES) return 2;
    if (shm_unlink(name.c_str()) == 0) return 3;
    return 0;
  });
  EXPECT_EQ(result, 0) << "1: read, 2: written, 3: removed by nobody";
  test::SharedRecordView view(instance.name());
  ASSERT_TRUE(view.mapped());
  EXPECT_GE(view.attachCount(), 1u);
}

// Another user makes the object under our name before we start: whether others
// may read it (0666) or only its maker (0600, which root opens all the same),
// the library does not share it. It runs on a record of its own and leaves the
// planted bytes as they are; the trace says why.
TEST_F(SharedRecordSecurityTest, ARecordPlantedByAnotherUserIsRefused) {
  for (mode_t mode : {mode_t{0666}, mode_t{0600}}) {
    SCOPED_TRACE(mode);
    test::FreshInstance instance;
    const std::string name = RecordName(instance.name());
    ASSERT_EQ(test::RunAsNobody([&] {
                const int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, mode);
                if (fd < 0 || fchmod(fd, mode) != 0) return 1;
                const std::string bytes(kPlantedSize, kPlantedByte);
                return write(fd, bytes.data(), bytes.size()) == ssize_t(kPlantedSize) ? 0 : 2;
              }),
              0);

    test::TempDir traceDir;
    const std::string trace = traceDir.File("trace.txt");
    test::SetEnvironmentValue("KESTRUNE_DEBUG", trace);
    LibraryCopy copy(CopyConfiguration::Quiet);
    ASSERT_TRUE(copy.ready());
    LoadedLibrary library(copy.path());
    ASSERT_TRUE(library.loaded()) << library.error();
    char frame[17] = {};
    EXPECT_EQ(library.function<int (*)(char*)>("read_standard")(frame), HS_FAIL);
    test::SetEnvironmentValue("KESTRUNE_DEBUG", "");

    struct stat st {};
    ASSERT_EQ(stat(("/dev/shm" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, test::NobodyUid());
    EXPECT_EQ(FileText("/dev/shm" + name), std::string(kPlantedSize, kPlantedByte));
    EXPECT_NE(FileText(trace).find("shm_open " + name + ": Operation not permitted"),
              std::string::npos)
        << FileText(trace);
  }
}

}  // namespace
}  // namespace kestrune
