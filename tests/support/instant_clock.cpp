#include "support/instant_clock.h"

#include <atomic>
#include <numeric>

namespace kestrune::test {
namespace {

using platform::LockGuard;

constinit std::atomic<InstantClock*> gClock{nullptr};

platform::LocalTime LocalNow() {
  return gClock.load()->localNow();
}
void SleepMs(uint32_t ms) {
  gClock.load()->sleep(ms);
}
uint64_t MonotonicMs() {
  return gClock.load()->nowMs();
}

constexpr platform::TimeOps kInstantTime{LocalNow, SleepMs, MonotonicMs};

}  // namespace

InstantClock::InstantClock(uint64_t startMs) : nowMs_(startMs) {
  gClock.store(this);
  previous_ = platform::SetTimeOps(&kInstantTime);
}

InstantClock::~InstantClock() {
  platform::SetTimeOps(previous_ == &platform::SystemTime() ? nullptr : previous_);
  gClock.store(nullptr);
}

void InstantClock::setLocalTime(const platform::LocalTime& time) {
  LockGuard hold(lock_);
  local_ = time;
}

void InstantClock::advance(uint64_t ms) {
  LockGuard hold(lock_);
  nowMs_ += ms;
}

uint64_t InstantClock::nowMs() const {
  LockGuard hold(lock_);
  return nowMs_;
}

std::vector<uint32_t> InstantClock::sleeps() const {
  LockGuard hold(lock_);
  return sleeps_;
}

uint64_t InstantClock::totalSleptMs() const {
  LockGuard hold(lock_);
  return std::accumulate(sleeps_.begin(), sleeps_.end(), uint64_t{0});
}

void InstantClock::clearSleeps() {
  LockGuard hold(lock_);
  sleeps_.clear();
}

platform::LocalTime InstantClock::localNow() const {
  LockGuard hold(lock_);
  return local_;
}

void InstantClock::sleep(uint32_t ms) {
  LockGuard hold(lock_);
  sleeps_.push_back(ms);
  nowMs_ += ms;
}

}  // namespace kestrune::test
