#pragma once
// The decisions of four pixels, found at bits 0, 3, 6 and 9 of a lane mask (a
// pixel starts at every third byte), gathered into a nibble, the first pixel
// in bit 3.
#include <array>
#include <cstdint>

namespace kestrune::bitmap {

constexpr std::array<uint8_t, 4096> MakeNibbles() {
  std::array<uint8_t, 4096> table{};
  for (uint32_t mask = 0; mask < 4096; ++mask) {
    uint8_t nibble = 0;
    for (int pixel = 0; pixel < 4; ++pixel)
      if (mask & (1u << (3 * pixel))) nibble |= static_cast<uint8_t>(8 >> pixel);
    table[mask] = nibble;
  }
  return table;
}
inline constexpr std::array<uint8_t, 4096> kNibbles = MakeNibbles();

inline uint8_t CompactNibble(uint64_t mask) {
  return kNibbles[mask & 0xFFF];
}

}  // namespace kestrune::bitmap
