// The shared record damaged from outside by a program of the same user, on
// Linux, where it is a POSIX shared memory object: cut short, the library
// touches it no more (a use past the cut would end the process with SIGBUS)
// and goes on with a record of its own; unlinked, it stays the record of the
// processes that had it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/shared_record.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"

namespace kestrune::test {
namespace {

std::string RecordName(const std::string& instance) {
  return "/kestrune-SharedDa-" + instance + "-uid" + std::to_string(geteuid());
}

TEST(DamagedRecord, RecordCutShortIsLeftWithoutAFault) {
  const FreshInstance instance;
  AttachSharedState();
  SharedFlagHold hold = TryTakeSharedFlag(SharedFlag::PrinterBusy);
  ASSERT_TRUE(hold);
  const int fd = shm_open(RecordName(instance.name()).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 0), 0);

  hold.release();
  EXPECT_EQ(AttachedProcessCount(), 1u);
  SharedFlagHold again = TryTakeSharedFlag(SharedFlag::BitmapBusy);
  EXPECT_TRUE(again);
  EXPECT_TRUE(SharedFlagHeldByUs(SharedFlag::BitmapBusy));
  EXPECT_EQ(SharedFlagValue(SharedFlag::BitmapBusy), OurProcessSlot());
  SetPrinterSlotText(0, "KC1");
  EXPECT_EQ(PrinterSlotText(0), "KC1");
  again.release();
  DetachSharedState(DetachKind::Unload);
  struct stat st {};
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_size, 0) << "the library wrote to the record it found cut short";
  close(fd);
}

TEST(DamagedRecord, UnlinkedRecordStaysTheRecordOfItsProcesses) {
  const FreshInstance instance;
  AttachSharedState();
  const uint32_t slot = OurProcessSlot();
  ASSERT_NE(slot, 0u);
  RemoveSharedRecord(instance.name());
  SharedFlagHold hold = TryTakeSharedFlag(SharedFlag::PrinterBusy);
  EXPECT_TRUE(hold);
  EXPECT_EQ(SharedFlagValue(SharedFlag::PrinterBusy), slot);
  EXPECT_EQ(AttachedProcessCount(), 1u);
  EXPECT_EQ(OurProcessSlot(), slot);
  hold.release();
  EXPECT_EQ(SharedFlagValue(SharedFlag::PrinterBusy), 0u);
  DetachSharedState(DetachKind::Unload);
  // Noticing it made no record under the name again.
  EXPECT_LT(shm_open(RecordName(instance.name()).c_str(), O_RDONLY, 0), 0);
}

}  // namespace
}  // namespace kestrune::test
