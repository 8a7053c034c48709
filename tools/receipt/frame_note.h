#pragma once
// What the session page says about a run of the scale board's streamed
// frames, as the board's session log writes it ("24 frames in 2.300 s:
// WGT:101.235P00.000"): the frame, and the run and the weighing it tells.
#include <string>

namespace kestrune::receipt {

struct FrameRun {
  std::string frame;  // "WGT:101.235P00.000", as escaped in the file
  std::string note;   // "24 frames in 2.300 s: 1.235 kg, tare 0.000 kg, status 1"
};

FrameRun DescribeFrameRun(const std::string& text);

}  // namespace kestrune::receipt
