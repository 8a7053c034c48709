#pragma once
// The little the tool needs of the operating system (system_posix.cpp,
// system_win32.cpp).
#include <string>

namespace kestrune::cli {

void SleepMs(int ms);
// The path of the loaded library file, found from the address of one of its
// functions the way the library finds its own folder; empty if unknown.
std::string LibraryFile();
// Windows paths separate folders with a backslash.
char PathSeparator();

}  // namespace kestrune::cli
