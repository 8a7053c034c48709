// Taking and giving back the shared flags, within one process and against a
// helper process that holds printerBusy and is then killed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/shared_record.h"
#include "harness/child_process.h"
#include "harness/process_environment.h"
#include "harness/test_instance.h"
#include "support/pause.h"
#include "support/test_thread.h"

namespace kestrune::test {
namespace {

class SharedFlags : public ::testing::TestWithParam<SharedFlag> {
 protected:
  void SetUp() override { AttachSharedState(); }
  void TearDown() override { DetachSharedState(); }

  const FreshInstance instance_;
};

TEST_P(SharedFlags, TakenFlagNamesItsHolderUntilGivenBack) {
  const SharedFlag flag = GetParam();
  ASSERT_TRUE(TryTakeSharedFlag(flag));
  EXPECT_TRUE(SharedFlagHeldByUs(flag));
  EXPECT_GE(SharedFlagValue(flag), 1u);
  EXPECT_LE(SharedFlagValue(flag), static_cast<uint32_t>(kProcessSlotCount));
  EXPECT_FALSE(TryTakeSharedFlag(flag)) << "a held flag was taken a second time";
  GiveSharedFlag(flag);
  EXPECT_EQ(SharedFlagValue(flag), 0u);
  EXPECT_FALSE(SharedFlagHeldByUs(flag));
  EXPECT_TRUE(TryTakeSharedFlag(flag));
  GiveSharedFlag(flag);
}

TEST_P(SharedFlags, FlagsAreIndependent) {
  const SharedFlag flag = GetParam();
  const SharedFlag other =
      flag == SharedFlag::PrinterBusy ? SharedFlag::BitmapBusy : SharedFlag::PrinterBusy;
  ASSERT_TRUE(TryTakeSharedFlag(flag));
  EXPECT_EQ(SharedFlagValue(other), 0u);
  EXPECT_TRUE(TryTakeSharedFlag(other));
  GiveSharedFlag(flag);
  GiveSharedFlag(other);
}

INSTANTIATE_TEST_SUITE_P(BothFlags, SharedFlags,
                         ::testing::Values(SharedFlag::PrinterBusy, SharedFlag::BitmapBusy),
                         [](const auto& info) {
                           return info.param == SharedFlag::PrinterBusy ? "PrinterBusy"
                                                                        : "BitmapBusy";
                         });

class KilledFlagHolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(holderProgram_.empty()) << "KESTRUNE_TEST_FLAG_HOLDER is not set";
  }
  void TearDown() override {
    if (attached_) DetachSharedState();
  }
  void Attach() {
    AttachSharedState();
    attached_ = true;
  }

  const FreshInstance instance_;
  bool attached_ = false;
  const std::string holderProgram_ = PathFromEnvironment("KESTRUNE_TEST_FLAG_HOLDER");
};

// Polls for the flag the way a waiting process does; true once taken.
bool TakeWithin(SharedFlag flag, int ms) {
  for (int waited = 0; waited <= ms; waited += 20) {
    if (TryTakeSharedFlag(flag)) return true;
    PauseMs(20);
  }
  return false;
}

TEST_F(KilledFlagHolder, PrinterBusyOfAKilledProcessIsReleasedAndItIsUncounted) {
  ChildProcess holder(holderProgram_, {});
  ASSERT_TRUE(holder.started()) << holderProgram_;
  ASSERT_EQ(holder.readLine(), "held");
  Attach();
  EXPECT_EQ(AttachedProcessCount(), 2u);
  EXPECT_FALSE(TryTakeSharedFlag(SharedFlag::PrinterBusy));
  GiveSharedFlag(SharedFlag::PrinterBusy);  // not ours: must stay with the holder
  EXPECT_NE(SharedFlagValue(SharedFlag::PrinterBusy), 0u);

  holder.kill();

  EXPECT_TRUE(TakeWithin(SharedFlag::PrinterBusy, 3000));
  EXPECT_TRUE(SharedFlagHeldByUs(SharedFlag::PrinterBusy));
  EXPECT_EQ(AttachedProcessCount(), 1u);
  GiveSharedFlag(SharedFlag::PrinterBusy);
}

TEST_F(KilledFlagHolder, LivingHolderKeepsPrinterBusyUntilItDetaches) {
  ChildProcess holder(holderProgram_, {});
  ASSERT_TRUE(holder.started()) << holderProgram_;
  ASSERT_EQ(holder.readLine(), "held");
  Attach();
  EXPECT_FALSE(TryTakeSharedFlag(SharedFlag::PrinterBusy));
  ASSERT_TRUE(holder.sendLine("exit"));
  EXPECT_EQ(holder.waitForExit(), 0);
  EXPECT_TRUE(TryTakeSharedFlag(SharedFlag::PrinterBusy));
  EXPECT_EQ(AttachedProcessCount(), 1u);
  GiveSharedFlag(SharedFlag::PrinterBusy);
}

}  // namespace
}  // namespace kestrune::test
