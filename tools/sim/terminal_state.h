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
  // What lies on the plate, in kg ("1.235"). The board shows it less its zero
  // point and tare, which its own commands set.
  std::string load = "0.000";
  std::string mode = "normal";  // normal, silent or noise
  bool coverOpen = false;
  bool paperOut = false;
};

// Puts a load on the plate, in kilograms ("1.235", "-0.02"); false with
// *error when the board cannot weigh it.
bool SetLoad(std::string_view kg, TerminalState* state, std::string* error);
void LiftLoad(TerminalState* state);

// Every line of the scale's state (for a simulator started again), or the
// one for the plate or the stream's mode alone.
std::vector<std::string> ScaleLines(const TerminalState& state);
std::string LoadLine(const TerminalState& state);
std::string ModeLine(const TerminalState& state);
std::vector<std::string> PrinterLines(const TerminalState& state);

}  // namespace kestrune::sim
