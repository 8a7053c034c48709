#include "harness/process_environment.h"

#include <stdlib.h>
#include <unistd.h>

namespace kestrune::test {

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  setenv(name.c_str(), value.c_str(), 1);
}

unsigned long CurrentProcessId() {
  return static_cast<unsigned long>(getpid());
}

std::filesystem::path ExecutableDirectory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::string NativePath(const std::string& buildPath) {
  return buildPath;
}

}  // namespace kestrune::test
