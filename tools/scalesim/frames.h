#pragma once
// The board's weight frames.
#include <random>
#include <string>
#include <string_view>

#include "scalesim/board_settings.h"
#include "simcommon/control_text.h"

namespace kestrune::scalesim {

// W: "WGT:" status weight(6) "P" tare(6) CR LF, 20 bytes.
// S: "S" tareflag stable range sign "0" weight(7) CR LF, 15 bytes.
std::string WeightFrame(const BoardSettings& settings);

// 32 bytes of line noise with no 'W', 'R', 'S' or LF in them, so that no
// reader can take any of it for the start or the end of a line.
std::string NoiseBytes(std::minstd_rand& random);

// The control protocol's hex text, shared with the printer simulator.
using simcommon::FromHex;
using simcommon::ToHex;

}  // namespace kestrune::scalesim
