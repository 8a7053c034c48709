#pragma once
// Which Unix device stands for a Windows port name "COMn".
#include <string>

namespace kestrune::platform {

// n of "COMn" for n = 1..255, or 0 when the name is not such a port.
unsigned SerialPortNumber(const char* portName);

// The device of "COMn": the path in the environment variable KESTRUNE_COMn when
// it is set (KESTRUNE_COM6=/dev/ttyUSB0), else /dev/ttyS<n-1>, the n-th on-board
// UART. Empty when the name is no COM port.
std::string SerialDevicePath(const char* portName);

}  // namespace kestrune::platform
