#pragma once
// Images held in memory between the steps of a print.
#include <cstdint>

#include "bitmap/aligned_buffer.h"

namespace kestrune::bitmap {

// A 24-bit picture as a BMP file stores it: rows bottom-up, three bytes a
// pixel (blue, green, red), each row padded to a multiple of four bytes.
struct Picture24 {
  int32_t width = 0;
  int32_t height = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  AlignedBuffer rows;  // Stride() × height bytes

  uint32_t Stride() const { return (static_cast<uint32_t>(width) * 3 + 3) & ~3u; }
  uint8_t* Row(int32_t bottomUpIndex) {
    return rows.data() + Stride() * static_cast<uint32_t>(bottomUpIndex);
  }
  // Sets the size and makes room for the rows, their padding bytes zero (the
  // pixels are the caller's to fill); false for a size outside the bounds of
  // bmp_format.h or when there is no memory.
  bool Allocate(int32_t pictureWidth, int32_t pictureHeight);
};

// The one-bit picture of "monochrome.bmp" (or of a caller's one-bit file):
// rows bottom-up as stored, rowBytes each. In "monochrome.bmp" a 0 bit is
// black; a caller's file with the light colour first has it the other way.
struct MonoImage {
  int32_t width = 0;  // biWidth of the header (dots that are kept)
  int32_t height = 0;
  uint32_t rowBytes = 0;   // R
  bool darkIsOne = false;  // false for "monochrome.bmp": 0 is black
  AlignedBuffer rows;      // rowBytes × height bytes
};

// Writes the picture as a 24-bit BMP with a 54-byte header (the 40-byte info
// header), the file "jpgbmp24.bmp" of the JPEG path. False when the file
// cannot be written completely.
bool WriteBmp24(const char* path, const Picture24& picture);

}  // namespace kestrune::bitmap
