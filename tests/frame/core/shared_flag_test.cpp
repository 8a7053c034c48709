// Taking and giving back the shared flags: within one process, against a
// helper process that holds printerBusy and is then killed, and among many
// helpers that come, go and are killed while they contend for both flags.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/shared_record.h"
#include "core/flag_contention.h"
#include "harness/child_process.h"
#include "harness/process_environment.h"
#include "harness/shared_record_view.h"
#include "harness/test_instance.h"
#include "support/pause.h"
#include "support/test_thread.h"

namespace kestrune::test {
namespace {

SharedFlag Other(SharedFlag flag) {
  return flag == SharedFlag::PrinterBusy ? SharedFlag::BitmapBusy : SharedFlag::PrinterBusy;
}

class SharedFlags : public ::testing::TestWithParam<SharedFlag> {
 protected:
  void SetUp() override { AttachSharedState(); }
  void TearDown() override { DetachSharedState(DetachKind::Unload); }

  const FreshInstance instance_;
};

TEST_P(SharedFlags, TakenFlagNamesItsHolderUntilGivenBack) {
  const SharedFlag flag = GetParam();
  SharedFlagHold hold = TryTakeSharedFlag(flag);
  ASSERT_TRUE(hold);
  EXPECT_TRUE(SharedFlagHeldByUs(flag));
  EXPECT_EQ(SharedFlagValue(flag), OurProcessSlot());
  EXPECT_GE(SharedFlagValue(flag), 1u);
  EXPECT_LE(SharedFlagValue(flag), static_cast<uint32_t>(kProcessSlotCount));
  EXPECT_FALSE(TryTakeSharedFlag(flag)) << "a held flag was taken a second time";
  hold.release();
  EXPECT_EQ(SharedFlagValue(flag), 0u);
  EXPECT_FALSE(SharedFlagHeldByUs(flag));
  EXPECT_TRUE(TryTakeSharedFlag(flag));  // given back again when the hold goes
  EXPECT_EQ(SharedFlagValue(flag), 0u);
}

TEST_P(SharedFlags, FlagsAreIndependent) {
  const SharedFlag flag = GetParam();
  SharedFlagHold hold = TryTakeSharedFlag(flag);
  ASSERT_TRUE(hold);
  EXPECT_EQ(SharedFlagValue(Other(flag)), 0u);
  SharedFlagHold other = TryTakeSharedFlag(Other(flag));
  EXPECT_TRUE(other);
  hold.release();
  EXPECT_NE(SharedFlagValue(Other(flag)), 0u);
}

// The worker thread and the caller's thread both take printerBusy: the one
// that failed to take it has no hold, and nothing it does gives it back.
TEST_P(SharedFlags, AnotherThreadOfThisProcessCannotTakeOrGiveAHeldFlag) {
  const SharedFlag flag = GetParam();
  SharedFlagHold hold = TryTakeSharedFlag(flag);
  ASSERT_TRUE(hold);
  bool tookIt = true;
  TestThread other([&] {
    SharedFlagHold attempt = TryTakeSharedFlag(flag);
    tookIt = attempt.held();
    attempt.release();
  });
  other.join();
  EXPECT_FALSE(tookIt);
  EXPECT_TRUE(SharedFlagHeldByUs(flag)) << "a failed take gave the flag back";
}

TEST_P(SharedFlags, MovedHoldGivesBackOnce) {
  const SharedFlag flag = GetParam();
  SharedFlagHold first = TryTakeSharedFlag(flag);
  ASSERT_TRUE(first);
  SharedFlagHold moved = std::move(first);
  first.release();
  EXPECT_TRUE(SharedFlagHeldByUs(flag));
  moved.release();
  EXPECT_EQ(SharedFlagValue(flag), 0u);
}

TEST_P(SharedFlags, HoldFromAnEarlierAttachDoesNotGiveANewOne) {
  const SharedFlag flag = GetParam();
  SharedFlagHold stale = TryTakeSharedFlag(flag);
  ASSERT_TRUE(stale);
  DetachSharedState(DetachKind::Unload);
  AttachSharedState();
  SharedFlagHold fresh = TryTakeSharedFlag(flag);
  ASSERT_TRUE(fresh);
  stale.release();
  EXPECT_TRUE(SharedFlagHeldByUs(flag));
}

// A flag word that names no process (written by another program of the same
// user: past the slots, or a free slot) is given back at the next take, as a
// killed process's flag is, and never blocks the terminal's printing.
TEST_P(SharedFlags, FlagNamingNoProcessIsSweptAtTheNextTake) {
  const SharedFlag flag = GetParam();
  const std::size_t offset =
      flag == SharedFlag::PrinterBusy ? kPrinterBusyOffset : kBitmapBusyOffset;
  SharedRecordView record(instance_.name(), true);
  ASSERT_TRUE(record.mapped());
  const uint32_t freeSlot = OurProcessSlot() == 64 ? 63 : 64;
  for (uint32_t stray : {65u, 1000u, 0x80000000u, 0xFFFFFFFFu, freeSlot}) {
    SCOPED_TRACE(stray);
    record.write(offset, &stray, sizeof stray);
    SharedFlagHold hold = TryTakeSharedFlag(flag);
    EXPECT_TRUE(hold);
    EXPECT_EQ(SharedFlagValue(flag), OurProcessSlot());
    EXPECT_EQ(record.processToken(freeSlot), 0u) << "the free slot was left marked";
  }
  // A living holder's flag stays its own.
  SharedFlagHold ours = TryTakeSharedFlag(flag);
  ASSERT_TRUE(ours);
  EXPECT_FALSE(TryTakeSharedFlag(flag));
  EXPECT_EQ(SharedFlagValue(flag), OurProcessSlot());
}

INSTANTIATE_TEST_SUITE_P(BothFlags, SharedFlags,
                         ::testing::Values(SharedFlag::PrinterBusy, SharedFlag::BitmapBusy),
                         [](const auto& info) {
                           return info.param == SharedFlag::PrinterBusy ? "PrinterBusy"
                                                                        : "BitmapBusy";
                         });

class HelperProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(holderProgram_.empty()) << "KESTRUNE_TEST_FLAG_HOLDER is not set";
  }
  void TearDown() override {
    if (attached_) DetachSharedState(DetachKind::Unload);
  }
  void Attach() {
    AttachSharedState();
    attached_ = true;
  }

  const FreshInstance instance_;
  bool attached_ = false;
  const std::string holderProgram_ = PathFromEnvironment("KESTRUNE_TEST_FLAG_HOLDER");
};

// Polls for the flag the way a waiting process does.
SharedFlagHold TakeWithin(SharedFlag flag, int ms) {
  for (int waited = 0; waited <= ms; waited += 20) {
    SharedFlagHold hold = TryTakeSharedFlag(flag);
    if (hold) return hold;
    PauseMs(20);
  }
  return {};
}

TEST_F(HelperProcesses, PrinterBusyOfAKilledProcessIsReleasedAndItIsUncounted) {
  ChildProcess holder(holderProgram_, {});
  ASSERT_TRUE(holder.started()) << holderProgram_;
  ASSERT_EQ(holder.readLine(), "held");
  Attach();
  EXPECT_EQ(AttachedProcessCount(), 2u);
  EXPECT_FALSE(TryTakeSharedFlag(SharedFlag::PrinterBusy));
  EXPECT_NE(SharedFlagValue(SharedFlag::PrinterBusy), 0u) << "a failed take gave it back";

  holder.kill();

  SharedFlagHold hold = TakeWithin(SharedFlag::PrinterBusy, 3000);
  EXPECT_TRUE(hold);
  EXPECT_TRUE(SharedFlagHeldByUs(SharedFlag::PrinterBusy));
  EXPECT_EQ(AttachedProcessCount(), 1u);
}

TEST_F(HelperProcesses, LivingHolderKeepsPrinterBusyUntilItDetaches) {
  ChildProcess holder(holderProgram_, {});
  ASSERT_TRUE(holder.started()) << holderProgram_;
  ASSERT_EQ(holder.readLine(), "held");
  Attach();
  EXPECT_FALSE(TryTakeSharedFlag(SharedFlag::PrinterBusy));
  ASSERT_TRUE(holder.sendLine("exit"));
  EXPECT_EQ(holder.waitForExit(), 0);
  EXPECT_TRUE(TryTakeSharedFlag(SharedFlag::PrinterBusy));
  EXPECT_EQ(AttachedProcessCount(), 1u);
}

// A slot whose sweeper was killed half way (left as a tombstone) is finished
// by the next sweeper; it is never counted and never claimed meanwhile.
TEST_F(HelperProcesses, TombstoneOfAKilledSweeperIsFinished) {
  ChildProcess holder(holderProgram_, {});
  ASSERT_TRUE(holder.started()) << holderProgram_;
  ASSERT_EQ(holder.readLine(), "held");
  Attach();
  holder.kill();
  {
    // Mark the dead holder's slot as a sweeper that died before giving back
    // its flags would leave it: the dead process's own token with the mark.
    SharedRecordView record(instance_.name(), true);
    ASSERT_TRUE(record.mapped());
    const uint32_t slot = record.printerBusy();
    ASSERT_GE(slot, 1u);
    uint64_t token = record.processToken(slot);
    token |= uint64_t{1} << 63;
    record.write(kProcessSlotsOffset + (slot - 1) * 8, &token, sizeof token);
    EXPECT_EQ(record.attachCount(), 2u);  // not yet recounted
  }
  EXPECT_EQ(AttachedProcessCount(), 1u);
  EXPECT_TRUE(TryTakeSharedFlag(SharedFlag::PrinterBusy));
}

// With every slot taken by a living process, a process is counted without a
// slot and can take no flag: no value it could write would name it alone.
TEST_F(HelperProcesses, ProcessWithoutASlotIsCountedButTakesNoFlag) {
  ChildProcess holder(holderProgram_, {});
  ASSERT_TRUE(holder.started()) << holderProgram_;
  ASSERT_EQ(holder.readLine(), "held");
  {
    SharedRecordView record(instance_.name(), true);
    ASSERT_TRUE(record.mapped());
    const uint64_t living = record.processToken(1);
    ASSERT_NE(living, 0u);
    for (uint32_t slot = 2; slot <= kProcessSlotCount; ++slot)
      record.write(kProcessSlotsOffset + (slot - 1) * 8, &living, sizeof living);
  }
  Attach();
  EXPECT_EQ(OurProcessSlot(), 0u);
  EXPECT_EQ(AttachedProcessCount(), static_cast<uint32_t>(kProcessSlotCount) + 1);
  EXPECT_FALSE(TryTakeSharedFlag(SharedFlag::BitmapBusy)) << "a slotless process took a flag";
  EXPECT_EQ(SharedFlagValue(SharedFlag::BitmapBusy), 0u);
  DetachSharedState(DetachKind::Unload);
  attached_ = false;
  SharedRecordView record(instance_.name());
  EXPECT_EQ(record.attachCount(), static_cast<uint32_t>(kProcessSlotCount));
}

// Helpers attach, contend for both flags, detach, or are killed at any moment
// (often while holding a flag): two living holders of one flag are never seen,
// and the flags are free again soon after the last helper has gone.
TEST_F(HelperProcesses, NoFlagEverHasTwoHoldersWhileHoldersComeGoAndAreKilled) {
  ContentionBoard board;
  ASSERT_TRUE(board.open());
  constexpr int kWaves = 5;
  constexpr int kPerWave = 4;
  uint32_t takesBefore = 0;
  for (int wave = 0; wave < kWaves; ++wave) {
    std::vector<std::unique_ptr<ChildProcess>> helpers;
    for (int i = 0; i < kPerWave; ++i) {
      helpers.push_back(std::make_unique<ChildProcess>(holderProgram_,
                                                       std::vector<std::string>{"contend", "400"}));
      ASSERT_TRUE(helpers.back()->started());
    }
    for (auto& helper : helpers) ASSERT_EQ(helper->readLine(), "ready");
    // Kill half of the wave once the helpers are taking flags.
    for (int waited = 0; board.takes() < takesBefore + 20 && waited < 10000; waited += 5)
      PauseMs(5);
    helpers[0]->kill();
    helpers[wave % 2 + 1]->kill();
    for (auto& helper : helpers) helper->waitForExit();
    takesBefore = board.takes();
  }
  EXPECT_GT(board.takes(), static_cast<uint32_t>(kWaves)) << "the helpers hardly contended";
  EXPECT_EQ(board.violations(), 0u) << "two living processes held one flag at once";

  Attach();
  EXPECT_TRUE(TakeWithin(SharedFlag::PrinterBusy, 3000)) << "printerBusy stayed taken";
  EXPECT_TRUE(TakeWithin(SharedFlag::BitmapBusy, 3000)) << "bitmapBusy stayed taken";
  EXPECT_EQ(AttachedProcessCount(), 1u);
  RemoveSharedRecord(ContentionBoard::InstanceName(instance_.name()));
}

}  // namespace
}  // namespace kestrune::test
