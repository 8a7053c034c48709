#pragma once
// Which Unix device stands for the Windows port "COMn".
#include <string>

namespace kestrune::platform {

// The device of "COMn": the path in the environment variable KESTRUNE_COMn when
// it is set (KESTRUNE_COM6=/dev/ttyUSB0), else /dev/ttyS<n-1>, the n-th on-board
// UART. Empty for a number outside 1..255.
std::string SerialDevicePath(unsigned portNumber);

}  // namespace kestrune::platform
