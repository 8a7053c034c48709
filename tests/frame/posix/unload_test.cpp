// dlclose does not unload the shared object (it is linked nodelete): the
// process stays counted until it ends, and its exit still uncounts it.
#include <gtest/gtest.h>

#include <string>

#include "harness/child_process.h"
#include "harness/library_copy.h"
#include "harness/process_environment.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"

namespace kestrune::test {
namespace {

TEST(Unload, DlcloseKeepsTheProcessCountedUntilItEnds) {
  const FreshInstance instance;
  const LibraryCopy copy(CopyConfiguration::Quiet);
  ASSERT_TRUE(copy.ready()) << "KESTRUNE_TEST_LIBRARY names no library to copy";
  ChildProcess holder(PathFromEnvironment("KESTRUNE_TEST_HOLDER"), {copy.path()});
  ASSERT_TRUE(holder.started());
  ASSERT_EQ(holder.readLine(), "loaded");
  SharedRecordView record(instance.name());
  ASSERT_TRUE(record.mapped());
  EXPECT_EQ(record.attachCount(), 1u);
  ASSERT_TRUE(holder.sendLine("unload"));
  ASSERT_EQ(holder.readLine(), "unloaded");
  EXPECT_EQ(record.attachCount(), 1u);
  ASSERT_TRUE(holder.sendLine("exit"));
  EXPECT_EQ(holder.waitForExit(), 0);
  EXPECT_EQ(record.attachCount(), 0u);
}

}  // namespace
}  // namespace kestrune::test
