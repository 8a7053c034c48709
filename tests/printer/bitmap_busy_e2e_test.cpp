// bitmapBusy between two processes: with another process attached, a call
// converts only while it holds the flag, waits for it while another process
// holds it, and gives it back on every return.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "base/shared_record.h"
#include "bitmap_sim_fixture.h"
#include "harness/child_process.h"
#include "harness/process_environment.h"
#include "kestrune/kestrune.h"
#include "printer/image_intake.h"
#include "printer/print_queue.h"
#include "support/pause.h"
#include "support/test_thread.h"

namespace kestrune::testing {
namespace {

class BitmapBusy : public BitmapSimTest {
 protected:
  // Another process attached to the shared record, holding bitmapBusy.
  void StartHolder() {
    holder_ = std::make_unique<test::ChildProcess>(
        test::PathFromEnvironment("KESTRUNE_TEST_BITMAP_HOLDER"), std::vector<std::string>{});
    ASSERT_TRUE(holder_->started());
    ASSERT_EQ(holder_->readLine(), "held");
    holderSlot_ = SharedFlagValue(SharedFlag::BitmapBusy);
    ASSERT_NE(holderSlot_, 0u);
    ASSERT_NE(holderSlot_, OurProcessSlot());
  }
  void Release() {
    ASSERT_TRUE(holder_->sendLine("release"));
    ASSERT_EQ(holder_->readLine(), "released");
  }
  void TearDown() override {
    if (holder_) {
      holder_->sendLine("exit");
      holder_->waitForExit();
    }
    BitmapSimTest::TearDown();
  }

  std::unique_ptr<test::ChildProcess> holder_;
  uint32_t holderSlot_ = 0;
};

TEST_F(BitmapBusy, AFlagHeldElsewhereFailsTheCallWithoutTouchingIt) {
  Start();
  CopyPicture("pil24_w8.bmp");
  StartHolder();
  EXPECT_EQ(printer::PrintBitmapFile("pil24_w8.bmp"), HS_FAIL);
  EXPECT_TRUE(IntakeEntries().empty());
  EXPECT_EQ(SharedFlagValue(SharedFlag::BitmapBusy), holderSlot_);
  EXPECT_EQ(printer::gPrintQueue.tasks.PendingCount(), 0u);
}

TEST_F(BitmapBusy, TheCallGoesOnWhenTheFlagIsGivenBack) {
  Start();
  CopyPicture("pil24_w8.bmp");
  StartHolder();
  std::atomic<int> result{-1};
  test::TestThread caller([&] { result = printer::PrintBitmapFile("pil24_w8.bmp"); });
  test::PauseMs(300);
  EXPECT_EQ(result, -1) << "went on while the other process held the flag";
  Release();
  caller.join();
  EXPECT_EQ(result, HS_OK);
  EXPECT_EQ(SharedFlagValue(SharedFlag::BitmapBusy), 0u);
  EXPECT_TRUE(WaitForEntry("PrintBitmap-thread>>> -------Printing bitmap End -----"));
  EXPECT_EQ(DifferingDots(ExpectedDots("pil24_w8.bmp"), PrintedDots()), 0);
}

TEST_F(BitmapBusy, EveryReturnGivesTheFlagBack) {
  Start();
  StartHolder();
  Release();
  CopyPicture("pil24_w8.bmp");
  for (const char* name : {"pil24_w8.bmp", "missing.bmp", "logo.png", "broken.jpg"}) {
    SCOPED_TRACE(name);
    printer::PrintBitmapFile(name);
    EXPECT_EQ(SharedFlagValue(SharedFlag::BitmapBusy), 0u);
  }
}

}  // namespace
}  // namespace kestrune::testing
