#pragma once
// PrintRasterBitmap: a one-bit image to GS v 0 raster commands of at most 2303
// rows each, one command per entry of the bitmap ring. The caller holds
// CSBitmap. Returns 1 when every block is stored, 0 when none is (the ring and
// its write position are then as they were). Refusals are logged with their
// reason ("PrintRasterBitmap>>>Refused: <reason>\r\n").
#include <cstdint>

#include "bitmap/picture.h"

namespace kestrune::bitmap {

constexpr uint32_t RASTER_BLOCK_ROWS = 2303;

// A caller's one-bit BMP (or "monochrome.bmp"): pixels from bfOffBits, the
// palette from behind the info header, a file whose palette entry 0 is the
// light colour printed the right way round. Rows missing from a short file
// print white.
int PrintRasterBitmap(const char* path, int32_t location);

// The rows the conversion has just written, without reading them back.
int PrintRasterBitmap(const MonoImage& image, int32_t location);

}  // namespace kestrune::bitmap
