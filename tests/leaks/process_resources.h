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
// The count once it has held still for half a second (at most ten seconds):
// the worker opens a log file for each entry it writes, so a single count can
// catch one open for a moment.
ProcessResources SettledProcessResources();
// "12 descriptors, 3 threads"
std::string Describe(const ProcessResources& resources);
// What each descriptor refers to, one "fd -> target" a line, to tell a leak
// from the count of a moment.
std::string ListDescriptors();

}  // namespace kestrune::test
