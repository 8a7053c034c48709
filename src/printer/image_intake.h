#pragma once
// PrintBitmapFile: a JPEG, 24-bit BMP or one-bit BMP file to raster blocks in
// the print queue's raster ring and one bitmap task for the worker, on the
// caller's thread. HS_OK when the task is posted, HS_FAIL otherwise.
#include "platform/thread_safety.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {

int PrintBitmapFile(const char* path);

// The JPEG branch's work up to the blocks in the ring, without the task: the
// decoding, "jpgbmp24.bmp", the conversion and the encoding, logged as the
// branch logs them. CSBitmap held. True when every block is stored.
bool StoreJpegBlocks(const char* path) REQUIRES(CSBitmap);

}  // namespace kestrune::printer
