// The per-process locks: a holder may take its lock again; another thread
// waits until every take has been released. Every wait has a deadline: a lock
// that never lets the other thread in fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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

constinit platform::RecursiveLock gFreshLock;

const NamedLock kLocks[] = {
    {"CSScale", &scale::CSScale},
    {"CSTextRing", &printer::CSTextRing},
    {"CSBitmap", &printer::CSBitmap},
    {"CSTask", &printer::CSTask},
    {"CSPrinterReady", &printer::CSPrinterReady},
    {"CSScaleLog", &config::CSScaleLog},
    {"CSPrinterLog", &config::CSPrinterLog},
    {"FreshLock", &gFreshLock},  // never taken before this test
};

bool Load(const bool& flag) {
  return __atomic_load_n(&flag, __ATOMIC_SEQ_CST);
}

// True once the flag is set, false after about ms milliseconds.
bool SetWithin(const bool& flag, int ms) {
  for (int waited = 0; waited < ms; waited += 2) {
    if (Load(flag)) return true;
    PauseMs(2);
  }
  return Load(flag);
}

// A thread that takes the lock (twice over) and notes when it has it.
class Contender {
 public:
  explicit Contender(platform::RecursiveLock& lock)
      : thread_([this, &lock] {
          __atomic_store_n(&started_, true, __ATOMIC_SEQ_CST);
          platform::LockGuard outer(lock);
          platform::LockGuard inner(lock);
          __atomic_store_n(&taken_, true, __ATOMIC_SEQ_CST);
        }) {}
  // Joined only once it has taken and left the lock; otherwise the process
  // ends as failed, since joining would hang.
  ~Contender() {
    if (!SetWithin(taken_, 10000)) {
      std::fputs("the other thread never took the lock after its release\n", stderr);
      std::_Exit(1);
    }
  }
  Contender(const Contender&) = delete;
  Contender& operator=(const Contender&) = delete;

  const bool& started() const { return started_; }
  const bool& taken() const { return taken_; }

 private:
  bool started_ = false;
  bool taken_ = false;
  TestThread thread_;
};

class PerProcessLock : public ::testing::TestWithParam<NamedLock> {};

TEST_P(PerProcessLock, HolderTakesItAgain) {
  platform::RecursiveLock& lock = *GetParam().lock;
  bool done = false;
  TestThread holder([&] {
    lock.lock();
    lock.lock();  // would never return if the lock were not recursive
    lock.lock();
    lock.unlock();
    lock.unlock();
    lock.unlock();
    __atomic_store_n(&done, true, __ATOMIC_SEQ_CST);
  });
  if (!SetWithin(done, 10000)) {
    std::fputs("a holder taking its lock again did not return\n", stderr);
    std::_Exit(1);
  }
}

TEST_P(PerProcessLock, OtherThreadWaitsUntilEveryTakeIsReleased) {
  platform::RecursiveLock& lock = *GetParam().lock;
  lock.lock();
  lock.lock();
  {
    Contender other(lock);
    ASSERT_TRUE(SetWithin(other.started(), 10000));
    EXPECT_FALSE(SetWithin(other.taken(), 30)) << "taken while held twice";
    lock.unlock();
    EXPECT_FALSE(SetWithin(other.taken(), 30)) << "taken while still held once";
    lock.unlock();
    EXPECT_TRUE(SetWithin(other.taken(), 10000)) << "not taken after the last release";
  }
  // The lock is free again for this thread, taken in one go.
  platform::LockGuard again(lock);
}

INSTANTIATE_TEST_SUITE_P(Locks, PerProcessLock, ::testing::ValuesIn(kLocks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::test
