#pragma once
// What a process holds of the system that a library could leak: descriptors
// (handles on Windows) and threads.
#include <string>

namespace kestrune::test {

struct ProcessResources {
  long descriptors = 0;
  long threads = 0;
  bool operator==(const ProcessResources&) const = default;
};

ProcessResources CountProcessResources();
// "12 descriptors, 3 threads"
std::string Describe(const ProcessResources& resources);

}  // namespace kestrune::test
