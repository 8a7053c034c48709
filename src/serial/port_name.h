#pragma once
#include <string>

namespace kestrune::serial {

// The port number of a name that begins with "COM" followed by its digits:
// "COM3" gives 3, "COM12" gives 12. No digit, a number above 255 or a name
// without the "COM" prefix gives 0, which names no device.
int ComPortNumber(const std::string& name);

bool HasComPrefix(const std::string& name);

}  // namespace kestrune::serial
