#pragma once
#include <string>

namespace kestrune::platform {

// Full path of the library file that contains this code (not the executable's).
std::string ModuleFilePath();

// The character that ends a directory in ModuleFilePath(): '\\' on Windows, '/' elsewhere.
char PathSeparator();

}  // namespace kestrune::platform
