#pragma once
// What the virtual terminal's devices show, and the simulators' control lines
// that make them show it. The lines are sent again whole after a replug, so a
// restarted simulator comes back as it was.
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::sim {

struct TerminalState {
  bool sFrames = false;    // the KG1 board sends S frames
  bool kaPrinter = false;  // KA printers read three status bytes
  std::string weight;      // the frame's weight text; empty: the board's default
  char sign = '+';         // S frames carry the sign and the range code apart
  char range = '0';
  std::string mode = "normal";  // normal, silent or noise
  bool coverOpen = false;
  bool paperOut = false;
};

// Sets the weight from kilograms ("1.235", "-0.02"); false with *error when
// the frame cannot carry it.
bool SetWeight(std::string_view kg, TerminalState* state, std::string* error);
void LiftWeight(TerminalState* state);

std::vector<std::string> ScaleLines(const TerminalState& state);
std::vector<std::string> PrinterLines(const TerminalState& state);

}  // namespace kestrune::sim
