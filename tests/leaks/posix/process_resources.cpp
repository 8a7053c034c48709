#include "process_resources.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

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

ProcessResources SettledProcessResources() {
  constexpr int kStillSamples = 10;  // of 50 ms each
  ProcessResources last = CountProcessResources();
  int still = 0;
  for (int sample = 0; sample < 200 && still < kStillSamples; ++sample) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const ProcessResources now = CountProcessResources();
    still = now == last ? still + 1 : 0;
    last = now;
  }
  return last;
}

std::string Describe(const ProcessResources& resources) {
  return std::to_string(resources.descriptors) + " descriptors, " +
         std::to_string(resources.threads) + " threads";
}

std::string ListDescriptors() {
  std::string list;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::error_code linkError;
    const auto target = std::filesystem::read_symlink(it->path(), linkError);
    list += it->path().filename().string() + " -> " +
            (linkError ? linkError.message() : target.string()) + "\n";
  }
  return list;
}

}  // namespace kestrune::test
