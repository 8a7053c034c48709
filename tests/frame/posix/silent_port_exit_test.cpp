// A host returns from main while another thread waits inside read_standard on
// a scale port that never answers (a pseudo-terminal nobody writes to), the
// scale's lock held: the process still ends cleanly and is uncounted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "harness/child_process.h"
#include "harness/library_copy.h"
#include "harness/process_environment.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"

namespace kestrune::test {
namespace {

// The controlling side of a pseudo-terminal; its other side is the port.
class SilentPort {
 public:
  SilentPort() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) path_ = ptsname(master_);
  }
  ~SilentPort() {
    if (master_ >= 0) close(master_);
  }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  const std::string& path() const { return path_; }

 private:
  int master_;
  std::string path_;
};

TEST(SilentScalePort, ReturnFromMainWhileAThreadWaitsForTheScale) {
  const FreshInstance instance;
  const SilentPort port;
  ASSERT_FALSE(port.path().empty()) << "no pseudo-terminal";
  SetEnvironmentValue("KESTRUNE_COM6", port.path());
  const LibraryCopy copy(CopyConfiguration::ScaleOnCom6);
  ASSERT_TRUE(copy.ready()) << "KESTRUNE_TEST_LIBRARY names no library to copy";
  ChildProcess holder(PathFromEnvironment("KESTRUNE_TEST_HOLDER"), {copy.path()});
  SetEnvironmentValue("KESTRUNE_COM6", "");
  ASSERT_TRUE(holder.started());
  ASSERT_EQ(holder.readLine(), "loaded");
  ASSERT_TRUE(holder.sendLine("busy"));
  ASSERT_EQ(holder.readLine(), "busy");
  SharedRecordView record(instance.name());
  ASSERT_TRUE(record.mapped());
  EXPECT_EQ(record.attachCount(), 1u);
  ASSERT_TRUE(holder.sendLine("exit"));
  EXPECT_EQ(holder.waitForExit(), 0) << "the process did not end cleanly";
  EXPECT_EQ(record.attachCount(), 0u);
}

}  // namespace
}  // namespace kestrune::test
