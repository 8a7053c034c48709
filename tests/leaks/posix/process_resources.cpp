#include "process_resources.h"

#include <filesystem>
#include <system_error>

namespace kestrune::test {
namespace {

// The listing's own descriptor is counted in every listing alike.
long Entries(const char* directory) {
  std::error_code error;
  long count = 0;
  for (auto it = std::filesystem::directory_iterator(directory, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++count;
  return error ? -1 : count;
}

}  // namespace

ProcessResources CountProcessResources() {
  return {Entries("/proc/self/fd"), Entries("/proc/self/task")};
}

std::string Describe(const ProcessResources& resources) {
  return std::to_string(resources.descriptors) + " descriptors, " +
         std::to_string(resources.threads) + " threads";
}

}  // namespace kestrune::test
