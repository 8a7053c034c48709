#include "platform/environment.h"

#include <cstdlib>

namespace kestrune::platform {

// secure_getenv answers null when the kernel marked the process as secure
// (AT_SECURE): a set-user-id, set-group-id or file-capability program.
std::string SecureEnvironmentValue(const char* name) {
  const char* value = ::secure_getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace kestrune::platform
