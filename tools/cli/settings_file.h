#pragma once
// The library's configuration file read the way the library reads it. The C
// API has no call that gives the settings back, so the tool reads the file
// the library uses: DalvexKestrune.xml beside the library file.
#include <string>
#include <utility>
#include <vector>

namespace kestrune::cli {

using SettingList = std::vector<std::pair<std::string, std::string>>;  // path, value

// The folder of the library file with its separator, and the file in it.
std::string ConfigurationPath(const std::string& libraryFile, char separator);

// The 26 settings in the library's order, each looked up after the one before
// it as the library does (an element out of place gives the value before it).
// False with *error when the file cannot be read as XML.
bool ReadSettings(const std::string& path, SettingList* settings, std::string* error);

}  // namespace kestrune::cli
