#pragma once
// What the platform itself mends in the child of a fork(), before the
// library's own handler runs (fork.cpp).
namespace kestrune::platform {

// Every lock that was ever taken is made free and unowned.
void ResetLocksInForkedChild();
// Every open device's descriptor is closed (not its exclusive mode, which is
// the parent's); the object then fails every use.
void CloseDevicesInForkedChild();

}  // namespace kestrune::platform
