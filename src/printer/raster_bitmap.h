#pragma once
// PrintRasterBitmap: a one-bit picture to GS v 0 raster commands of at most
// 2303 rows each (bitmap/raster.h), one command per entry of the print
// queue's raster ring. Takes CSBitmap (PrintBitmapFile holds it already, from
// before the call until its task is posted). Returns 1 when every block is
// stored, 0 when none is (the ring and its write position are then as they
// were). Refusals are logged with their reason
// ("PrintRasterBitmap>>>Refused: <reason>\r\n").
#include <cstdint>

#include "bitmap/picture.h"

namespace kestrune::printer {

// A caller's one-bit BMP (or "monochrome.bmp"), read as bitmap::ReadMonoFile
// reads it.
int PrintRasterBitmap(const char* path, int32_t location);

// The rows the conversion has just written, without reading them back.
int PrintRasterBitmap(const bitmap::MonoImage& image, int32_t location);

}  // namespace kestrune::printer
