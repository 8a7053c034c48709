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

// Three decimals, a "-" first when negative.
std::string Kilograms(double value) {
  char text[24];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

bool SetLoad(std::string_view kg, TerminalState* state, std::string* error) {
  double value = 0;
  if (!WellFormed(kg) ||
      std::from_chars(kg.data(), kg.data() + kg.size(), value).ec != std::errc()) {
    *error = "not a weight in kg: " + std::string(kg);
    return false;
  }
  // What the board's frames can show of a load on a plate at zero.
  bool negative = value < 0;
  double limit = state->sFrames ? 999.999 : negative ? 9.999 : 99.999;
  if (std::fabs(value) > limit + 1e-9) {
    *error = "the board's frame cannot show " + std::string(kg) + " kg";
    return false;
  }
  state->load = Kilograms(value == 0 ? 0 : value);  // no "-0.000"
  return true;
}

void LiftLoad(TerminalState* state) {
  state->load = "0.000";
}

std::string LoadLine(const TerminalState& state) {
  return "set load " + state.load;
}

std::string ModeLine(const TerminalState& state) {
  return "set mode " + state.mode;
}

std::vector<std::string> ScaleLines(const TerminalState& state) {
  return {LoadLine(state), ModeLine(state)};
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
