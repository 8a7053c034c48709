#include "platform/time.h"

#include <time.h>

#include <cerrno>

namespace kestrune::platform {
namespace {

LocalTime SystemLocalNow() {
  time_t now = ::time(nullptr);
  struct tm fields {};
  localtime_r(&now, &fields);
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
          fields.tm_hour,        fields.tm_min,     fields.tm_sec};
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
