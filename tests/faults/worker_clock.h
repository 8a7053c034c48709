#pragma once
// A clock for tests and fuzz targets that run the printer's worker: the
// thread that made the clock has its sleeps return at once (the fake
// monotonic clock moves on by their length), every other thread sleeps for
// real but at most 2 ms, so the worker cycles quickly without spinning.
// Nothing is recorded, so long runs do not pile up memory. One at a time.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/time.h"

namespace kestrune::test {

class WorkerClock {
 public:
  WorkerClock() {
    owner_ = true;
    self_ = this;
    previous_ = platform::SetTimeOps(&kOps);
  }
  ~WorkerClock() {
    platform::SetTimeOps(previous_);
    self_ = nullptr;
  }
  WorkerClock(const WorkerClock&) = delete;
  WorkerClock& operator=(const WorkerClock&) = delete;

 private:
  static platform::LocalTime LocalNow() { return {2024, 1, 15, 10, 30, 0}; }
  static uint64_t MonotonicMs() { return self_->nowMs_.load(); }
  static void Sleep(uint32_t ms) {
    self_->nowMs_ += ms;
    if (owner_) {
      platform::SystemTime().sleepMs(0);  // gives the worker its turn
      return;
    }
    platform::SystemTime().sleepMs(std::min<uint32_t>(ms, 2));
  }

  static constexpr platform::TimeOps kOps{LocalNow, Sleep, MonotonicMs};
  static inline WorkerClock* self_ = nullptr;
  static inline thread_local bool owner_ = false;
  std::atomic<uint64_t> nowMs_{1000000};
  const platform::TimeOps* previous_ = nullptr;
};

}  // namespace kestrune::test
