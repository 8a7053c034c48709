#pragma once
// The command line that every simulator program shares: --help, --link,
// --control, and options of the program's own, each with one value.
#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::simcommon {

struct ProgramOptions {
  std::vector<std::string> settings;  // control lines applied before start, in order
  std::string link;                   // symlink to create to the pseudo-terminal
  uint16_t controlPort = 0;           // 0: any free port
  bool help = false;
};

enum class OptionResult { kTaken, kUnknown, kBadValue };
// Takes one of the program's own options; on kBadValue it sets *error.
using TakeOption = std::function<OptionResult(std::string_view option, std::string_view value,
                                              std::string* error)>;

// False with *error on an unknown or incomplete option or a bad value.
bool ParseProgramOptions(int argc, char** argv, ProgramOptions* options, const TakeOption& take,
                         std::string* error);

// The whole of text as a decimal number that fits Number.
template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace kestrune::simcommon
