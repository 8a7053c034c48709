#pragma once
// What the tests need of their own process: environment, identity, location.
#include <filesystem>
#include <string>

namespace kestrune::test {

void SetEnvironmentValue(const std::string& name, const std::string& value);
unsigned long CurrentProcessId();
std::filesystem::path ExecutableDirectory();
// A path handed over by the build, in the form the platform's loader takes
// (under Wine the build's POSIX paths become paths on drive Z:).
std::string NativePath(const std::string& buildPath);
// NativePath of an environment variable the test registration sets; empty if unset.
std::string PathFromEnvironment(const char* name);

}  // namespace kestrune::test
