// Process attach and detach run directly, with this test program standing in
// for the library file.
#include <gtest/gtest.h>

#include <string>

#include "base/module_directory.h"
#include "base/shared_record.h"
#include "frame/lifecycle.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"
#include "platform/module_path.h"

namespace kestrune::test {
namespace {

class ProcessAttached : public ::testing::Test {
 protected:
  void SetUp() override { ProcessAttach(); }
  void TearDown() override { ProcessDetach(DetachKind::Unload); }

  // Built before SetUp and destroyed after TearDown, so both the attach and the detach happen
  // while the fresh instance is in place.
  const FreshInstance instance_;
};

TEST_F(ProcessAttached, CountsThisProcessInTheSharedRecord) {
  EXPECT_EQ(AttachedProcessCount(), 1u);
  EXPECT_NE(OurProcessSlot(), 0u);
  SharedRecordView record(instance_.name());
  ASSERT_TRUE(record.mapped()) << "the record is not shared under its name";
  EXPECT_EQ(record.attachCount(), 1u);
}

TEST_F(ProcessAttached, FlagsAreFreeAndPrinterSlotsEmpty) {
  EXPECT_EQ(SharedFlagValue(SharedFlag::PrinterBusy), 0u);
  EXPECT_EQ(SharedFlagValue(SharedFlag::BitmapBusy), 0u);
  for (int slot = 0; slot < kPrinterSlotCount; ++slot) EXPECT_EQ(PrinterSlotText(slot), "");
}

TEST_F(ProcessAttached, ModuleDirectoryIsTheDirectoryOfTheModuleFile) {
  const std::string path = platform::ModuleFilePath();
  const std::string directory = ModuleDirectory();
  // The directory must be a non-empty start of the module path, end in the separator and have no
  // separator after it. Together these leave one possible answer, the cut after the last
  // separator.
  ASSERT_FALSE(directory.empty()) << path;
  EXPECT_EQ(directory.back(), platform::PathSeparator());
  EXPECT_EQ(path.compare(0, directory.size(), directory), 0) << path;
  EXPECT_EQ(path.find(platform::PathSeparator(), directory.size()), std::string::npos) << path;
}

TEST(ProcessDetach, GivesBackHeldFlagsAndUncountsThisProcess) {
  const FreshInstance instance;
  ProcessAttach();
  // Opened before the detach, so the counts and flags can still be read once this process has let
  // go of the record.
  SharedRecordView record(instance.name());
  ASSERT_TRUE(record.mapped());
  SharedFlagHold printer = TryTakeSharedFlag(SharedFlag::PrinterBusy);
  SharedFlagHold bitmap = TryTakeSharedFlag(SharedFlag::BitmapBusy);
  ASSERT_TRUE(printer && bitmap);
  EXPECT_NE(record.printerBusy(), 0u);
  EXPECT_NE(record.bitmapBusy(), 0u);
  // Both holds are still alive here, so the zeros below come from the detach itself and not from a
  // hold being released.
  ProcessDetach(DetachKind::Unload);
  EXPECT_EQ(record.attachCount(), 0u);
  EXPECT_EQ(record.printerBusy(), 0u);
  EXPECT_EQ(record.bitmapBusy(), 0u);
}

// Process exit gives back the flags and the slot but keeps the record mapped
// for threads that are still running; a hold released after it gives nothing.
TEST(ProcessDetach, AtExitLeavesTheRecordMappedAndLateReleasesHarmless) {
  const FreshInstance instance;
  ProcessAttach();
  SharedRecordView record(instance.name());
  ASSERT_TRUE(record.mapped());
  SharedFlagHold printer = TryTakeSharedFlag(SharedFlag::PrinterBusy);
  ASSERT_TRUE(printer);
  ProcessDetach(DetachKind::ExitWithThreads);
  EXPECT_EQ(record.attachCount(), 0u);
  EXPECT_EQ(record.printerBusy(), 0u);
  EXPECT_FALSE(TryTakeSharedFlag(SharedFlag::PrinterBusy)) << "taken after detach";
  // This hold was never released, yet its flag is already 0. The release must leave the word as it
  // is.
  printer.release();
  EXPECT_EQ(record.printerBusy(), 0u);
  // The exit kind of detach kept the record mapped, so the test attaches once more and ends with
  // an Unload detach.
  ProcessAttach();
  ProcessDetach(DetachKind::Unload);
}

TEST(PrinterSlots, HoldTextsCutToTheSlotSize) {
  const FreshInstance instance;
  ProcessAttach();
  SetPrinterSlotText(0, "KA1");
  // Of the 30 characters exactly kPrinterSlotSize come back, none of them given up for a
  // terminating zero.
  SetPrinterSlotText(7, std::string(30, 'x'));
  EXPECT_EQ(PrinterSlotText(0), "KA1");
  EXPECT_EQ(PrinterSlotText(7), std::string(kPrinterSlotSize, 'x'));
  SharedRecordView record(instance.name());
  ASSERT_TRUE(record.mapped());
  // The length 4 brings the zero after KA1 into the expected string. Without it the string would
  // end at three characters and could not equal the four taken from the record.
  EXPECT_EQ(record.printerSlots().substr(0, 4), std::string("KA1\0", 4));
  ProcessDetach(DetachKind::Unload);
}

}  // namespace
}  // namespace kestrune::test
