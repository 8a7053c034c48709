// The record shared by all processes that have the library loaded, watched
// from outside while helper processes load it and end.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "harness/child_process.h"
#include "harness/library_copy.h"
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
  auto first = StartHolder();
  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped());
  EXPECT_EQ(record.attachCount(), 1u);
  auto second = StartHolder();
  EXPECT_EQ(record.attachCount(), 2u);
  ASSERT_TRUE(second->sendLine("exit"));
  EXPECT_EQ(second->waitForExit(), 0);
  EXPECT_EQ(record.attachCount(), 1u);
  ASSERT_TRUE(first->sendLine("exit"));
  EXPECT_EQ(first->waitForExit(), 0);
  EXPECT_EQ(record.attachCount(), 0u);
  EXPECT_EQ(record.printerBusy(), 0u);
  EXPECT_EQ(record.bitmapBusy(), 0u);
}

// A host that ends without unloading the library: returning from main,
// calling exit(), or returning while another thread is inside a library call.
// The process ends cleanly and is uncounted.
struct Ending {
  const char* name;
  std::vector<std::string> commands;  // sent one by one, each answered
  const char* last;                   // ends the process
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class EndsWithTheLibraryLoaded : public SharedRecord,
                                 public ::testing::WithParamInterface<Ending> {};

TEST_P(EndsWithTheLibraryLoaded, ExitsCleanlyAndIsUncounted) {
  auto other = StartHolder();
  auto ending = StartHolder();
  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped());
  ASSERT_EQ(record.attachCount(), 2u);
  for (const std::string& command : GetParam().commands) {
    ASSERT_TRUE(ending->sendLine(command));
    ASSERT_EQ(ending->readLine(), command);
  }
  ASSERT_TRUE(ending->sendLine(GetParam().last));
  EXPECT_EQ(ending->waitForExit(), 0) << "the process did not end cleanly";
  EXPECT_EQ(record.attachCount(), 1u);
  EXPECT_EQ(record.printerBusy(), 0u);
  EXPECT_EQ(record.bitmapBusy(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndsWithTheLibraryLoaded,
    ::testing::Values(Ending{"ReturnFromMain", {}, "exit"}, Ending{"CallExit", {}, "quit"},
                      Ending{"ReturnWhileAThreadIsInACall", {"busy"}, "exit"},
                      Ending{"CallExitWhileAThreadIsInACall", {"busy"}, "quit"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SharedRecord, KilledProcessIsUncountedByTheNextLoad) {
  auto stays = StartHolder();
  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped());
  auto killed = StartHolder();
  EXPECT_EQ(record.attachCount(), 2u);
  killed->kill();
  auto next = StartHolder();
  EXPECT_EQ(record.attachCount(), 2u);  // the one that stays and the new one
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
