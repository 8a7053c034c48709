// The record shared by all processes that have the library loaded, watched
// from outside while this process and helper processes load and unload it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness/child_process.h"
#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/process_environment.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"

namespace kestrune::test {
namespace {

class SharedRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copy_.ready()) << "KESTRUNE_TEST_LIBRARY names no library to copy";
    ASSERT_FALSE(holderProgram_.empty()) << "KESTRUNE_TEST_HOLDER is not set";
  }

  // A helper process with the library copy loaded.
  std::unique_ptr<ChildProcess> StartHolder() {
    auto holder = std::make_unique<ChildProcess>(holderProgram_, std::vector{copy_.path()});
    EXPECT_TRUE(holder->started()) << holderProgram_;
    EXPECT_EQ(holder->readLine(), "loaded");
    return holder;
  }

  const FreshInstance instance_;
  const LibraryCopy copy_{CopyConfiguration::Quiet};
  const std::string holderProgram_ = PathFromEnvironment("KESTRUNE_TEST_HOLDER");
};

TEST_F(SharedRecord, CountsEveryProcessThatHasTheLibraryLoaded) {
  auto holder = StartHolder();
  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped());
  EXPECT_EQ(record.attachCount(), 1u);
  {
    LoadedLibrary here(copy_.path());
    ASSERT_TRUE(here.loaded()) << here.error();
    EXPECT_EQ(record.attachCount(), 2u);
    ASSERT_TRUE(holder->sendLine("unload"));
    EXPECT_EQ(holder->readLine(), "unloaded");
    EXPECT_EQ(record.attachCount(), 1u);
  }
  EXPECT_EQ(record.attachCount(), 0u);
  EXPECT_EQ(record.printerBusy(), 0u);
  EXPECT_EQ(record.bitmapBusy(), 0u);
}

TEST_F(SharedRecord, NormalExitUncountsLikeAnUnload) {
  auto first = StartHolder();
  auto second = StartHolder();
  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped());
  EXPECT_EQ(record.attachCount(), 2u);
  ASSERT_TRUE(second->sendLine("exit"));
  EXPECT_EQ(second->waitForExit(), 0);
  EXPECT_EQ(record.attachCount(), 1u);
  ASSERT_TRUE(first->sendLine("exit"));
  EXPECT_EQ(first->waitForExit(), 0);
  EXPECT_EQ(record.attachCount(), 0u);
}

TEST_F(SharedRecord, KilledProcessIsUncountedByTheNextLoad) {
  LoadedLibrary here(copy_.path());
  ASSERT_TRUE(here.loaded()) << here.error();
  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped());
  auto killed = StartHolder();
  EXPECT_EQ(record.attachCount(), 2u);
  killed->kill();
  auto next = StartHolder();
  EXPECT_EQ(record.attachCount(), 2u);  // this process and the new one
}

TEST_F(SharedRecord, RecordLeftByKilledProcessesStartsAfreshForTheNextFirstUser) {
  auto first = StartHolder();
  auto second = StartHolder();
  {
    SharedRecordView record(instance_.name(), true);
    ASSERT_TRUE(record.mapped());
    // What the dead processes leave behind: settings in the slots and both flags taken.
    const char slots[] = "KA1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0COM2";
    const uint32_t taken = 1;
    record.write(kPrinterSlotsOffset, slots, sizeof slots);
    record.write(kPrinterBusyOffset, &taken, sizeof taken);
    record.write(kBitmapBusyOffset, &taken, sizeof taken);
  }
  first->kill();
  second->kill();
  auto next = StartHolder();
  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped());
  EXPECT_EQ(record.attachCount(), 1u);
  EXPECT_EQ(record.printerBusy(), 0u);
  EXPECT_EQ(record.bitmapBusy(), 0u);
  EXPECT_EQ(record.printerSlots(), std::string(kPrinterSlotsSize, '\0'));
}

}  // namespace
}  // namespace kestrune::test
