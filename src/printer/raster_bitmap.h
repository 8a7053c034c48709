#pragma once
// PrintRasterBitmap: a one-bit picture to GS v 0 raster commands of at most
// 2303 rows each (bitmap/raster.h), one command per entry of the print
// queue's raster ring, under CSBitmap: PrintRasterBitmap takes it, and
// PrintBitmapFile, which holds it from before the conversion until its task is
// posted, calls the Held forms. True when every block is stored, false when
// none is (the ring and its write position are then as they were). Refusals are logged with their
// reason
// ("PrintRasterBitmap>>>Refused: <reason>\r\n").
#include <cstdint>

#include "bitmap/picture.h"
#include "platform/thread_safety.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {

// A caller's one-bit BMP (or "monochrome.bmp"), read as bitmap::ReadMonoFile
// reads it.
bool PrintRasterBitmap(const char* path, int32_t location);

// The rows the conversion has just written, without reading them back.
bool PrintRasterBitmap(const bitmap::MonoImage& image, int32_t location);

// The same for a caller that holds CSBitmap.
bool PrintRasterBitmapHeld(const char* path, int32_t location) REQUIRES(CSBitmap);
bool PrintRasterBitmapHeld(const bitmap::MonoImage& image, int32_t location) REQUIRES(CSBitmap);

}  // namespace kestrune::printer
