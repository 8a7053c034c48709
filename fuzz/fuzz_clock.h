#pragma once
// The clock of a fuzz target that starts the printer's worker: the fuzzing
// thread's sleeps return at once (the fake monotonic clock moves on by their
// length), while every other thread sleeps for real but for at most 2 ms, so
// that the worker cycles quickly without spinning. Nothing is recorded, so
// millions of inputs do not pile up memory.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/time.h"

namespace kestrune::fuzz {

class FuzzClock {
 public:
  FuzzClock() : fuzzingThread_(std::this_thread::get_id()) {
    self_ = this;
    previous_ = platform::SetTimeOps(&kOps);
  }
  ~FuzzClock() {
    platform::SetTimeOps(previous_);
    self_ = nullptr;
  }
  FuzzClock(const FuzzClock&) = delete;
  FuzzClock& operator=(const FuzzClock&) = delete;

 private:
  static platform::LocalTime LocalNow() { return {2024, 1, 15, 10, 30, 0}; }
  static uint64_t MonotonicMs() { return self_->nowMs_.load(); }
  static void Sleep(uint32_t ms) {
    self_->nowMs_ += ms;
    if (std::this_thread::get_id() == self_->fuzzingThread_) {
      sched_yield();
      return;
    }
    platform::SystemTime().sleepMs(std::min<uint32_t>(ms, 2));
  }

  static constexpr platform::TimeOps kOps{LocalNow, Sleep, MonotonicMs};
  static inline FuzzClock* self_ = nullptr;
  std::atomic<uint64_t> nowMs_{1000000};
  std::thread::id fuzzingThread_;
  const platform::TimeOps* previous_ = nullptr;
};

}  // namespace kestrune::fuzz
