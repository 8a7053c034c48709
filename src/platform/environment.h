#pragma once
// Environment variables that choose what the library reads.
#include <string>

namespace kestrune::platform {

// Value of an environment variable, empty when unset; also empty in a process
// that runs with privileges its caller does not have (set-user-id or
// set-group-id, file capabilities), so that a caller cannot point such a
// program at files of its choosing.
std::string SecureEnvironmentValue(const char* name);

}  // namespace kestrune::platform
