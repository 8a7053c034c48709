#pragma once
#include <string>

namespace kestrune::test {

// A complete configuration document whose scale and printer ports are "none":
// no device is ever opened, so every device operation fails without waiting.
std::string QuietConfiguration();
// The same with the scale left on COM6.
std::string ScaleOnlyConfiguration();

}  // namespace kestrune::test
