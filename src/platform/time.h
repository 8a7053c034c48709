#pragma once
// Clock and sleeping. A table of operations so that tests can set the date and
// run waits instantly.
#include <cstdint>

namespace kestrune::platform {

struct LocalTime {
  int year;    // in full, e.g. 2024
  int month;   // 1..12
  int day;     // 1..31
  int hour;    // 0..23
  int minute;  // 0..59
  int second;  // 0..60
};

struct TimeOps {
  LocalTime (*localNow)();
  void (*sleepMs)(uint32_t ms);
  uint64_t (*monotonicMs)();
};

const TimeOps& Time();
// Installs another table (nullptr restores the system's). Returns the previous one.
const TimeOps* SetTimeOps(const TimeOps* ops);
const TimeOps& SystemTime();

inline void SleepMs(uint32_t ms) {
  Time().sleepMs(ms);
}

}  // namespace kestrune::platform
