#include "serial/port_name.h"

namespace kestrune::serial {

bool HasComPrefix(const std::string& name) {
  return name.compare(0, 3, "COM") == 0;
}

int ComPortNumber(const std::string& name) {
  if (!HasComPrefix(name)) return 0;
  int number = 0;
  std::size_t i = 3;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    number = number * 10 + (name[i] - '0');
    if (number > 255) return 0;
  }
  return i == 3 ? 0 : number;
}

}  // namespace kestrune::serial
