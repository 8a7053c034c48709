#pragma once
// What the platform itself mends in the child of a fork(), before the
// library's own handler runs (fork.cpp).
namespace kestrune::platform {

// Around fork(): the lists of locks and devices are held, so that the child
// finds each lock and device either listed whole or not at all.
void HoldListsForFork();
void ReleaseListsAfterFork();
// The lock list's own piece of them (lock.cpp).
void HoldLockListForFork();
void ReleaseLockListAfterFork();

// Every lock made to be reset in a forked child that was ever taken is made
// free and unowned.
void ResetLocksInForkedChild();
// Every open device's descriptor is closed (not its advisory lock, which is
// the parent's); the object then fails every use.
void CloseDevicesInForkedChild();

}  // namespace kestrune::platform
