#pragma once
// For a test program started by hand without what its CTest registration gives
// it (a simulator and its launcher, paths in the environment, a folder to run
// in): its own name, and a run of it as CTest runs it.
#include <string>
#include <vector>

namespace kestrune::test {

// The program's file name without its folder (and without ".exe").
std::string ProgramName();

// Runs the program again through CTest, in the program's build folder, with
// the GoogleTest options of `args` (the program's command line) passed on as
// GTEST_ variables, and returns what CTest returns; where that cannot be done
// (under Wine, or when CTest already ran it so), says how to run it and
// returns 1.
int RunThroughCtest(const std::vector<std::string>& args);

}  // namespace kestrune::test
