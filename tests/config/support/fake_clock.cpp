#include "support/fake_clock.h"

namespace kestrune::test {
namespace {

platform::LocalTime gNow{};

platform::LocalTime FakeLocalNow() {
  return gNow;
}
void SystemSleep(uint32_t ms) {
  platform::SystemTime().sleepMs(ms);
}
uint64_t SystemMonotonic() {
  return platform::SystemTime().monotonicMs();
}

constexpr platform::TimeOps kFakeTime{FakeLocalNow, SystemSleep, SystemMonotonic};

}  // namespace

void SetFakeNow(const platform::LocalTime& now) {
  gNow = now;
  platform::SetTimeOps(&kFakeTime);
}

void RestoreClock() {
  platform::SetTimeOps(nullptr);
}

}  // namespace kestrune::test
