#pragma once
// The read buffers that every conversion and encoding reuses, so that large
// reads land in memory that is aligned and already mapped. Used with CSBitmap
// held.
#include "bitmap/aligned_buffer.h"

namespace kestrune::bitmap {

// Null only when there is no memory for it.
AlignedBuffer* ReadBuffer();
void ReleaseWorkBuffers();

}  // namespace kestrune::bitmap
