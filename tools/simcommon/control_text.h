#pragma once
// Text of the simulators' control protocols: bytes as hex, and line ends.
#include <string>
#include <string_view>

namespace kestrune::simcommon {

// Lower-case hex digits, two per byte, no separators.
std::string ToHex(std::string_view bytes);
// Pairs of hex digits, spaces allowed between pairs. False on anything else.
bool FromHex(std::string_view text, std::string* bytes);

// The line without the CR and LF at its end.
std::string_view WithoutLineEnd(std::string_view line);

}  // namespace kestrune::simcommon
