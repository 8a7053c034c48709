#pragma once
// A clock for the life of the object: every sleep returns at once and moves a
// fake monotonic clock on by its length, and is recorded, so pacing waits are
// checked without being waited; the local time is what the test sets. Only
// one at a time. Reads and sleeps may come from any thread.
#include <cstdint>
#include <vector>

#include "platform/lock.h"
#include "platform/time.h"

namespace kestrune::test {

class InstantClock {
 public:
  // Starts the monotonic clock at `startMs` and the local time at 2024-01-15 10:30:00.
  explicit InstantClock(uint64_t startMs = 1000000);
  ~InstantClock();
  InstantClock(const InstantClock&) = delete;
  InstantClock& operator=(const InstantClock&) = delete;

  void setLocalTime(const platform::LocalTime& time);
  // Moves the monotonic clock without a sleep (time spent elsewhere).
  void advance(uint64_t ms);

  uint64_t nowMs() const;
  std::vector<uint32_t> sleeps() const;  // every sleep so far, in order
  uint64_t totalSleptMs() const;
  void clearSleeps();

  // The installed table's entries.
  platform::LocalTime localNow() const;
  void sleep(uint32_t ms);

 private:
  mutable platform::RecursiveLock lock_;
  uint64_t nowMs_;
  platform::LocalTime local_{2024, 1, 15, 10, 30, 0};
  std::vector<uint32_t> sleeps_;
  const platform::TimeOps* previous_;
};

}  // namespace kestrune::test
