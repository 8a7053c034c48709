#include "platform/time.h"

#include <windows.h>

#include <atomic>

namespace kestrune::platform {
namespace {

LocalTime SystemLocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

void SystemSleepMs(uint32_t ms) { Sleep(ms); }

uint64_t SystemMonotonicMs() { return GetTickCount64(); }

constexpr TimeOps kSystemTime{SystemLocalNow, SystemSleepMs, SystemMonotonicMs};
std::atomic<const TimeOps*> gTime{&kSystemTime};

}  // namespace

const TimeOps& SystemTime() { return kSystemTime; }
const TimeOps& Time() { return *gTime.load(std::memory_order_acquire); }
const TimeOps* SetTimeOps(const TimeOps* ops) {
  return gTime.exchange(ops ? ops : &kSystemTime, std::memory_order_acq_rel);
}

}  // namespace kestrune::platform
