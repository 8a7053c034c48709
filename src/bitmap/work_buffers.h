#pragma once
// The buffers that every conversion and encoding reuses, so that large reads
// and the one-bit rows land in memory that is mapped already. Used with
// CSBitmap held.
#include "bitmap/aligned_buffer.h"

namespace kestrune::bitmap {

// Null only when there is no memory for it.
AlignedBuffer* ReadBuffer();
// The one-bit rows of the last print, for the next conversion to fill (empty
// when none are kept), and given back once they are encoded.
AlignedBuffer TakeMonoRows();
void KeepMonoRows(AlignedBuffer rows);
void ReleaseWorkBuffers();

}  // namespace kestrune::bitmap
