#pragma once
// BMP files for the tests, put together byte by byte here rather than with
// the library's own header code, so that a fault there shows.
#include <cstdint>
#include <functional>
#include <string>

namespace kestrune::test {

struct BmpSpec {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 24;
  uint32_t infoSize = 40;  // 108 and 124 as image tools write them
  uint32_t compression = 0;
  int64_t sizeImage = -1;   // -1: the stored rows' length
  uint32_t gap = 0;         // bytes between the palette and the pixels
  bool lightFirst = false;  // one-bit: palette entry 0 white
  std::string pixels;       // the stored rows, bottom-up
};

std::string BmpFile(const BmpSpec& spec);

using Pixel = uint32_t;  // 0xRRGGBB
// Stored 24-bit rows: `colour(x, y)` with y counted from the top; padding
// bytes are 0xA5 so that a reader taking them for pixels is seen.
std::string Rows24(int32_t width, int32_t height,
                   const std::function<Pixel(int32_t, int32_t)>& colour);
// Stored one-bit rows of `rowBytes` each, `bit(x, y)` the stored bit (y from
// the top); the bits after the width are `fill`.
std::string Rows1(int32_t width, int32_t height, uint32_t rowBytes,
                  const std::function<bool(int32_t, int32_t)>& bit, bool fill = true);

std::string Hex(const std::string& bytes);

}  // namespace kestrune::test
