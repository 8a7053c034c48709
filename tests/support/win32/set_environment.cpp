#include <windows.h>

#include <cstdlib>

#include "support/scoped_environment.h"

namespace kestrune::test {

// Both the C runtime's copy (getenv) and the process's (GetEnvironmentVariable).
void SetEnvironment(const std::string& name, const std::string& value) {
  _putenv_s(name.c_str(), value.c_str());
  SetEnvironmentVariableA(name.c_str(), value.empty() ? nullptr : value.c_str());
}

}  // namespace kestrune::test
