#pragma once
// Identity and liveness of processes, used to give back shared flags and counts
// left by a process that was killed without unloading the library.
#include <cstdint>
#include <string>

namespace kestrune::platform {

// Nonzero token naming the current process; it combines the process id with its
// start time so that a reused id does not look alive.
uint64_t CurrentProcessToken();

// False when the process that the token names has ended (or is a zombie).
bool ProcessAlive(uint64_t token);

// Value of an environment variable, empty when unset.
std::string EnvironmentValue(const char* name);

}  // namespace kestrune::platform

namespace kestrune::platform {

// errno on POSIX, GetLastError() on Windows, read at once after a failed call.
int LastSystemErrorCode();

}  // namespace kestrune::platform
