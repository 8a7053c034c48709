#include "scalesim/frames.h"

namespace kestrune::scalesim {
std::string WeightFrame(const BoardSettings& s) {
  if (s.kind == FrameKind::S) {
    return std::string{'S', s.tareFlag, s.stable, s.range, s.sign, '0'} + s.sWeight + "\r\n";
  }
  return "WGT:" + std::string(1, s.status) + s.weight + "P" + s.tare + "\r\n";
}

std::string NoiseBytes(std::minstd_rand& random) {
  std::string noise;
  std::uniform_int_distribution<int> byte(0, 255);
  while (noise.size() < 32) {
    char c = static_cast<char>(byte(random));
    if (c != 'W' && c != 'R' && c != 'S' && c != '\n') noise.push_back(c);
  }
  return noise;
}

}  // namespace kestrune::scalesim
