// The seven per-process locks: a holder may take its lock again; another
// thread waits until every take has been released.
#include <gtest/gtest.h>

#include <atomic>

#include "config/log_locks.h"
#include "printer/printer_locks.h"
#include "scale/scale_lock.h"
#include "support/pause.h"
#include "support/test_thread.h"

namespace kestrune::test {
namespace {

struct NamedLock {
  const char* name;
  platform::RecursiveLock* lock;
};

const NamedLock kLocks[] = {
    {"CSScale", &scale::CSScale},
    {"CSTextRing", &printer::CSTextRing},
    {"CSBitmap", &printer::CSBitmap},
    {"CSTask", &printer::CSTask},
    {"CSPrinterReady", &printer::CSPrinterReady},
    {"CSScaleLog", &config::CSScaleLog},
    {"CSPrinterLog", &config::CSPrinterLog},
};

class PerProcessLock : public ::testing::TestWithParam<NamedLock> {};

TEST_P(PerProcessLock, HolderTakesItAgain) {
  platform::RecursiveLock& lock = *GetParam().lock;
  lock.lock();
  lock.lock();  // would never return if the lock were not recursive
  lock.unlock();
  lock.unlock();
}

TEST_P(PerProcessLock, OtherThreadWaitsUntilEveryTakeIsReleased) {
  platform::RecursiveLock& lock = *GetParam().lock;
  std::atomic<bool> taken{false};
  lock.lock();
  lock.lock();
  TestThread other([&] {
    platform::LockGuard guard(lock);
    taken = true;
  });
  PauseMs(30);
  EXPECT_FALSE(taken) << "taken while held twice";
  lock.unlock();
  PauseMs(30);
  EXPECT_FALSE(taken) << "taken while still held once";
  lock.unlock();
  other.join();
  EXPECT_TRUE(taken);
}

INSTANTIATE_TEST_SUITE_P(SevenLocks, PerProcessLock, ::testing::ValuesIn(kLocks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::test
