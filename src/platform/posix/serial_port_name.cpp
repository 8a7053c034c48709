#include "platform/posix/serial_port_name.h"

#include "platform/process.h"

namespace kestrune::platform {

std::string SerialDevicePath(unsigned number) {
  if (number < 1 || number > 255) return {};
  std::string configured = EnvironmentValue(("KESTRUNE_COM" + std::to_string(number)).c_str());
  if (!configured.empty()) return configured;
  return "/dev/ttyS" + std::to_string(number - 1);
}

}  // namespace kestrune::platform
