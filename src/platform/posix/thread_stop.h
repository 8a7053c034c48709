#pragma once
// For the device backends: a descriptor that becomes readable once the stop of
// the Thread whose body the caller runs is requested, so that poll() can wait
// on it beside the device.

namespace kestrune::platform {

// -1 on a thread that is not a Thread's.
int CurrentStopDescriptor();

}  // namespace kestrune::platform
