#include <cstdlib>

#include "harness/process_environment.h"

namespace kestrune::test {

std::string PathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : NativePath(value);
}

}  // namespace kestrune::test
