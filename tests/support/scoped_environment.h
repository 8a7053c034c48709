#pragma once
// Sets an environment variable for the life of the object and puts the old
// value back afterwards.
#include <optional>
#include <string>

namespace kestrune::test {

class ScopedEnvironment {
 public:
  // An empty value unsets the variable.
  ScopedEnvironment(std::string name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Per platform: sets, or with an empty value unsets, one variable.
void SetEnvironment(const std::string& name, const std::string& value);

}  // namespace kestrune::test
