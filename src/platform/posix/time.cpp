#include "platform/time.h"

#include <time.h>

#include <cerrno>

namespace kestrune::platform {
namespace {

LocalTime SystemLocalNow() {
  time_t now = ::time(nullptr);
  struct tm parts {};
  localtime_r(&now, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

void SystemSleepMs(uint32_t ms) {
  struct timespec rest {
    static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L
  };
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

uint64_t SystemMonotonicMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

constexpr TimeOps kSystemTime{SystemLocalNow, SystemSleepMs, SystemMonotonicMs};

}  // namespace

const TimeOps& SystemTime() {
  return kSystemTime;
}

}  // namespace kestrune::platform
