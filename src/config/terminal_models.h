#pragma once
// The terminal models, one row each: every rule that depends on the `Model`
// setting is read from here. The lookup is exact and case-sensitive; any other
// text (the empty one included) takes the unknown-model row.
#include <span>
#include <string_view>

namespace kestrune::config {

// The lines the scale board streams: "W" frames, or KG1's "S" frames.
enum class BoardFrames { Standard, SFrames };

// How read_standard judges the weight range.
enum class RangeGroup {
  SFrame,      // the board's own range code
  Gross15,     // weight plus tare up to 15.045
  Gross60,     // weight plus tare up to 60
  WeightText,  // the weight text alone
};

// Whether the clear-tare command is a preset tare of "00.000" or send_tare.
enum class ClearTareBy { Tare, PresetTare };

// Where the cash drawer hangs; None refuses the drawer call.
enum class DrawerWiring { None, ScaleBoard, Printer };

// The receipt printer's family: how its status is asked and what it is told
// at start-up (the KC printers get the paper width). Other: never asked.
enum class PrinterFamily { Other, Ka, Kc };

// Milliseconds of wait per byte, by baud rate (0: no wait).
struct PacingRates {
  float at9600, at19200, at38400, at115200;
};

struct TerminalModel {
  const char* code;  // "" on the unknown-model row
  BoardFrames frames;
  RangeGroup rangeGroup;
  bool scaleCommands;  // false: zero and tare calls return HS_OK, nothing sent
  bool presetTare;     // send_pre_tare runs the exchange
  ClearTareBy clearTare;
  DrawerWiring drawer;
  PrinterFamily printer;
  int centreWidth;    // line width for centring on paper other than "58mm" (0: none)
  int centreWidth58;  // the same on "58mm" paper
  // Serial pacing: rates for any paper width, or for "58mm" / "80mm" paper
  // only; nullptr where writes are not cut into blocks.
  const PacingRates* pacingAnyWidth;
  const PacingRates* pacing58;
  const PacingRates* pacing80;
};

// The row for a model code.
const TerminalModel& TerminalModelFor(std::string_view code);

// The row for the current `Model` setting.
const TerminalModel& CurrentTerminalModel();

// Every known model's row, the unknown-model row not included.
std::span<const TerminalModel> KnownTerminalModels();

}  // namespace kestrune::config
