#pragma once
// fork() after the library is loaded. In the child only the forking thread
// goes on: a lock that another thread of the parent held would stay held for
// ever, and the open devices' descriptors are copies of the parent's, with
// the parent's exclusive locks on them. Windows has no fork; there this does
// nothing.
namespace kestrune::platform {

// Has `child` run in the child of every later fork(), right after the
// platform has made every lock of the library free again and closed the
// child's copies of the open devices (the devices stay the parent's; in the
// child their objects fail as an unplugged device does, until closed). The
// first call installs it; later calls change nothing.
void RunInForkedChild(void (*child)());

}  // namespace kestrune::platform
