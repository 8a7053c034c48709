// Process attach and detach run directly, with this test program standing in
// for the library file.
#include <gtest/gtest.h>

#include <string>

#include "frame/lifecycle.h"
#include "base/module_directory.h"
#include "base/shared_record.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"
#include "platform/module_path.h"

namespace kestrune::test {
namespace {

class ProcessAttached : public ::testing::Test {
 protected:
  void SetUp() override { ProcessAttach(); }
  void TearDown() override { ProcessDetach(); }

  const FreshInstance instance_;
};

TEST_F(ProcessAttached, CountsThisProcessInTheSharedRecord) {
  EXPECT_EQ(SharedState().attachCount, 1u);
  EXPECT_EQ(AttachedProcessCount(), 1u);
  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped()) << "the record is not shared under its name";
  EXPECT_EQ(record.attachCount(), 1u);
}

TEST_F(ProcessAttached, FlagsAreFreeAndPrinterSlotsEmpty) {
  const ProcessSharedState& state = SharedState();
  EXPECT_EQ(state.printerBusy, 0u);
  EXPECT_EQ(state.bitmapBusy, 0u);
  for (const auto& slot : state.printerSlots)
    EXPECT_EQ(std::string(slot, sizeof slot), std::string(sizeof slot, '\0'));
}

TEST_F(ProcessAttached, ModuleDirectoryIsTheDirectoryOfTheModuleFile) {
  const std::string path = platform::ModuleFilePath();
  const std::string directory = ModuleDirectory();
  ASSERT_FALSE(directory.empty()) << path;
  EXPECT_EQ(directory.back(), platform::PathSeparator());
  EXPECT_EQ(path.compare(0, directory.size(), directory), 0) << path;
  EXPECT_EQ(path.find(platform::PathSeparator(), directory.size()), std::string::npos) << path;
}

TEST(ProcessDetach, GivesBackHeldFlagsAndUncountsThisProcess) {
  const FreshInstance instance;
  ProcessAttach();
  SharedRecordView record(instance.name());
  ASSERT_TRUE(record.mapped());
  ASSERT_TRUE(TryTakeSharedFlag(SharedFlag::PrinterBusy));
  ASSERT_TRUE(TryTakeSharedFlag(SharedFlag::BitmapBusy));
  EXPECT_NE(record.printerBusy(), 0u);
  EXPECT_NE(record.bitmapBusy(), 0u);
  ProcessDetach();
  EXPECT_EQ(record.attachCount(), 0u);
  EXPECT_EQ(record.printerBusy(), 0u);
  EXPECT_EQ(record.bitmapBusy(), 0u);
}

}  // namespace
}  // namespace kestrune::test
