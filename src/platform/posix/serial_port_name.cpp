#include "platform/posix/serial_port_name.h"

#include <cstring>

#include "platform/process.h"

namespace kestrune::platform {

unsigned SerialPortNumber(const char* portName) {
  if (portName == nullptr || std::strncmp(portName, "COM", 3) != 0) return 0;
  const char* digits = portName + 3;
  size_t count = std::strlen(digits);
  if (count == 0 || count > 3 || digits[0] == '0') return 0;
  unsigned number = 0;
  for (size_t i = 0; i < count; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return 0;
    number = number * 10 + static_cast<unsigned>(digits[i] - '0');
  }
  return number <= 255 ? number : 0;
}

std::string SerialDevicePath(const char* portName) {
  unsigned number = SerialPortNumber(portName);
  if (number == 0) return {};
  std::string configured = EnvironmentValue(("KESTRUNE_COM" + std::to_string(number)).c_str());
  if (!configured.empty()) return configured;
  return "/dev/ttyS" + std::to_string(number - 1);
}

}  // namespace kestrune::platform
