#pragma once
// For the device backends: the stop event of the Thread whose body the caller
// runs, so that a transfer can wait on it beside its own completion.
#include <windows.h>

namespace kestrune::platform {

// Manual reset, set once the stop is requested; nullptr on a thread that is
// not a Thread's.
HANDLE CurrentStopEvent();

}  // namespace kestrune::platform
