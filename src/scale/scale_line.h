#pragma once
#include <cstdint>
#include <string>

namespace kestrune::scale {

// "9600", "19200", "38400" or "115200"; any other text gives 9600.
uint32_t ScaleBaudRate(const std::string& text);

}  // namespace kestrune::scale
