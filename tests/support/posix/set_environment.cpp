#include <stdlib.h>

#include "support/scoped_environment.h"

namespace kestrune::test {

void SetEnvironment(const std::string& name, const std::string& value) {
  if (value.empty()) {
    unsetenv(name.c_str());
  } else {
    setenv(name.c_str(), value.c_str(), 1);
  }
}

}  // namespace kestrune::test
