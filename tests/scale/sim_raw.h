#pragma once
#include <string>
#include <utility>

namespace kestrune::testing {

// The simulator setting that makes every tick send exactly these bytes.
inline std::pair<std::string, std::string> Raw(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
  return {"raw", hex};
}

}  // namespace kestrune::testing
