#pragma once
// The little the tool needs of the operating system (system_posix.cpp,
// system_win32.cpp).
#include <string>
#include <vector>

namespace kestrune::cli {

// The program's arguments as UTF-8 text: on Windows from the wide command
// line, so that a text in any alphabet arrives whole; on Linux as given.
std::vector<std::string> Utf8Arguments(int argc, char** argv);
// A path given as UTF-8 in the form the library and the C runtime open it
// with (the ANSI code page on Windows).
std::string SystemPath(const std::string& utf8);

void SleepMs(int ms);
// Milliseconds from an arbitrary start, never going back.
long long MonotonicMs();
// The path of the loaded library file, found from the address of one of its
// functions the way the library finds its own folder; empty if unknown.
std::string LibraryFile();
// Windows paths separate folders with a backslash.
char PathSeparator();

// The device that the library opens for the serial port "COMn": the
// KESTRUNE_COMn link or /dev/ttyS<n-1> on Linux, COMn or \\.\COMn on Windows.
std::string SerialDeviceName(unsigned portNumber);

// True for the operating system's error of a port that another program (or
// another open in this one) holds.
bool BusyError(int code);

// Whether the library wrote the file while it was being loaded into this
// process: its load writes the default configuration when the file beside it
// is missing or broken, keeping a broken one as DalvexKestrune.xml.broken.
// Only these two files beside the library are known.
bool WrittenAtLoad(const std::string& path);

// Ctrl-C and termination set the flag that StopRequested() reads.
void CatchStop();
bool StopRequested();

}  // namespace kestrune::cli
