#pragma once
// One line from the scale board read as the scale reads it: single bytes,
// hunting for the line's start character.
#include <string>

#include "platform/device.h"

namespace kestrune::test {

// The next line that starts with `start`, up to its line feed; what came so
// far when a read times out or `maxReads` bytes have been read.
inline std::string ReadBoardLine(platform::Device* port, char start, int maxReads) {
  std::string line;
  char byte = 0;
  for (int i = 0; i < maxReads && line.size() < 64; ++i) {
    if (port->methods->read(port, &byte, 1) != 1) return line;
    if (line.empty() && byte != start) continue;
    line.push_back(byte);
    if (byte == '\n') break;
  }
  return line;
}

}  // namespace kestrune::test
