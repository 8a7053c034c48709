#pragma once
// What lies on the board's plate and how its zero and tare commands act on
// it, in grams: net = load - zero - tare. The frames show the net weight and
// the tare; after every change of the plate the frame fields are written anew.
#include <cstdint>
#include <string>
#include <string_view>

#include "scalesim/board_settings.h"

namespace kestrune::scalesim {

// The heaviest load the board takes (and the widest S-frame weight), in grams.
constexpr int64_t kMaxLoadGrams = 999999;

// A weight in the frames' form or in kilograms: leading and trailing spaces,
// an optional "-", digits, a point and at most three decimals counted (more
// decimals must be digits and are dropped: "1.5000"). False for anything
// else ("--O---", "AB.CDE", "  .   ").
bool ParseGrams(std::string_view text, int64_t* grams);
// Kilograms as written to the control port: "-"? digits, a point and up to
// three decimals; nothing else, no spaces.
bool ParseKilograms(std::string_view text, int64_t* grams);
// "1.235", "-0.020": kilograms with three decimals.
std::string KilogramText(int64_t grams);

// The frame fields from the plate: W weight and tare ("01.235", "-0.010";
// "--O---" beyond -9.999 to 99.999 kg, which six characters cannot show) and
// the S frame's weight, sign, range code and tare flag.
void ShowPlate(BoardSettings* settings);

// A weight field set as text (control "set weight", "set sign"): a number in
// it is the gross on the plate, the load above the zero point, so that the
// board's commands work on what the frame shows. Other texts leave the plate.
void TakeWeightField(BoardSettings* settings);
// A tare field set as text (control "set tare"): a number in it is the tare.
void TakeTareField(BoardSettings* settings);

// The board's commands: the load becomes the zero point (the tare stays);
// the gross (load above the zero point) becomes the tare; a preset tare of
// six characters becomes the tare, and its text the frame's tare field.
// PresetTare is false, and nothing changes, for a text that is no weight.
void Zero(BoardSettings* settings);
void Tare(BoardSettings* settings);
bool PresetTare(BoardSettings* settings, std::string_view text);

}  // namespace kestrune::scalesim
