#include "support/scoped_environment.h"

#include <cstdlib>

namespace kestrune::test {

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  SetEnvironment(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  SetEnvironment(name_, old_.value_or(""));
}

}  // namespace kestrune::test
