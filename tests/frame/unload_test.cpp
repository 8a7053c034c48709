// Unloading the library: FreeLibrary runs detach at once and uncounts the
// process; dlclose leaves the shared object loaded (it is linked nodelete), so
// the process stays counted until it ends. Its exit uncounts it either way.
#include <gtest/gtest.h>

#include <string>

#include "harness/child_process.h"
#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/process_environment.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"

namespace kestrune::test {
namespace {

TEST(Unload, TheProcessIsUncountedWhenDetachRuns) {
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
  EXPECT_EQ(record.attachCount(), UnloadRunsDetach() ? 0u : 1u);
  ASSERT_TRUE(holder.sendLine("exit"));
  EXPECT_EQ(holder.waitForExit(), 0);
  EXPECT_EQ(record.attachCount(), 0u);
}

}  // namespace
}  // namespace kestrune::test
