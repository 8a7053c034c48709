#include "platform/time.h"

#include <windows.h>

namespace kestrune::platform {
namespace {

LocalTime SystemLocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

void SystemSleepMs(uint32_t ms) {
  Sleep(ms);
}

uint64_t SystemMonotonicMs() {
  return GetTickCount64();
}

constexpr TimeOps kSystemTime{SystemLocalNow, SystemSleepMs, SystemMonotonicMs};

}  // namespace

const TimeOps& SystemTime() {
  return kSystemTime;
}

}  // namespace kestrune::platform
