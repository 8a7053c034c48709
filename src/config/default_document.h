#pragma once
// The configuration written when the file is missing or broken.
#include <string_view>

namespace kestrune::config {

// 37 lines, each ending in CR LF; ASCII only, so it is its own UTF-8.
std::string_view DefaultDocument();

}  // namespace kestrune::config
