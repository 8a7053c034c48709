#include "harness/process_environment.h"

#include <windows.h>

namespace kestrune::test {

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  // The library and the helpers started from here read the process environment.
  SetEnvironmentVariableA(name.c_str(), value.c_str());
}

unsigned long CurrentProcessId() {
  return GetCurrentProcessId();
}

std::filesystem::path ExecutableDirectory() {
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).parent_path();
}

std::string NativePath(const std::string& buildPath) {
  std::string path = buildPath;
  if (!path.empty() && path.front() == '/') path = "Z:" + path;  // Wine's drive for "/"
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

}  // namespace kestrune::test
