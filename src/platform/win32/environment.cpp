#include "platform/environment.h"

#include <windows.h>

namespace kestrune::platform {

// Windows has no set-user-id programs: a process runs with its caller's token
// or a token of its own, with an environment of its own; the plain read serves.
std::string SecureEnvironmentValue(const char* name) {
  DWORD size = GetEnvironmentVariableA(name, nullptr, 0);  // with the terminating zero
  if (size == 0) return {};
  std::string value(size, '\0');
  DWORD length = GetEnvironmentVariableA(name, value.data(), size);
  if (length == 0 || length >= size) return {};  // gone or grown between the two calls
  value.resize(length);
  return value;
}

}  // namespace kestrune::platform
