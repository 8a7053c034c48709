#pragma once
// The encoder's and the worker's access to the ring's entries; CSBitmap held.
#include <cstdint>

#include "bitmap/bitmap_ring.h"

namespace kestrune::bitmap {

BitmapBlock& MutableBitmapEntry(uint32_t index);
void SetBitmapWriteNo(uint32_t index);
// Empties the entries from `start` up to the write position, wrapping past
// 10239, and sets the write position back to `start`.
void RollBack(uint32_t start);

}  // namespace kestrune::bitmap
