#pragma once
// Sets the local date and time that the library reads. Set it while no other
// thread is logging; Restore goes back to the system clock.
#include "platform/time.h"

namespace kestrune::test {

void SetFakeNow(const platform::LocalTime& now);
void RestoreClock();

}  // namespace kestrune::test
