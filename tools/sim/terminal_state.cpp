#include "sim/terminal_state.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kestrune::sim {
namespace {

// Digits with at most one point and three decimals, an optional leading "-".
bool WellFormed(std::string_view kg) {
  if (!kg.empty() && kg.front() == '-') kg.remove_prefix(1);
  size_t point = kg.find('.');
  if (kg.empty() || kg.find_first_not_of("0123456789.") != std::string_view::npos) return false;
  if (point == std::string_view::npos) return true;
  return point > 0 && kg.find('.', point + 1) == std::string_view::npos && kg.size() - point <= 4;
}

// Three decimals, zero-padded to width characters, a "-" first when negative.
std::string Fixed(double value, int width, bool negative = false) {
  char text[16];
  std::snprintf(text, sizeof text, negative ? "-%0*.3f" : "%0*.3f", width, value);
  return text;
}

}  // namespace

bool SetWeight(std::string_view kg, TerminalState* state, std::string* error) {
  double value = 0;
  if (!WellFormed(kg) ||
      std::from_chars(kg.data(), kg.data() + kg.size(), value).ec != std::errc()) {
    *error = "not a weight in kg: " + std::string(kg);
    return false;
  }
  bool negative = value < 0;
  double limit = state->sFrames ? 999.999 : negative ? 9.999 : 99.999;
  if (std::fabs(value) > limit + 1e-9) {
    *error = "the board's frame cannot show " + std::string(kg) + " kg";
    return false;
  }
  if (state->sFrames) {
    state->weight = Fixed(std::fabs(value), 7);
    state->sign = negative ? '-' : '+';
    state->range = negative ? 'F' : '0';
  } else {
    state->weight = negative ? Fixed(-value, 5, true) : Fixed(value, 6);
  }
  return true;
}

void LiftWeight(TerminalState* state) {
  std::string error;
  SetWeight("0", state, &error);
}

std::vector<std::string> ScaleLines(const TerminalState& state) {
  std::vector<std::string> lines;
  if (!state.weight.empty()) lines.push_back("set weight " + state.weight);
  if (state.sFrames) {
    lines.push_back(std::string("set sign ") + state.sign);
    lines.push_back(std::string("set range ") + state.range);
  }
  lines.push_back("set mode " + state.mode);
  return lines;
}

std::vector<std::string> PrinterLines(const TerminalState& state) {
  // The printer's answer to DLE EOT 2: 12 ready, 16 cover open, 32 paper out.
  const char* status = state.coverOpen && state.paperOut ? "36"
                       : state.coverOpen                 ? "16"
                       : state.paperOut                  ? "32"
                                                         : "12";
  std::string line = std::string("set status ") + status;
  if (state.kaPrinter) line += std::string(" ") + status + " " + status;
  return {line};
}

}  // namespace kestrune::sim
