#pragma once
// The memory that conversions and encodings reuse from one picture to the
// next, so that large reads and the one-bit rows land in memory that is
// mapped already (first touching fresh pages costs a fault each). Its owner
// keeps it between pictures and lets one thread at a time use it.
#include "bitmap/aligned_buffer.h"

namespace kestrune::bitmap {

struct Workspace {
  AlignedBuffer read;  // the pieces of a file being read, placed for their offsets
  // The one-bit rows of the last picture, for the next conversion to fill:
  // a ConvertResult's rows are taken from here and given back once encoded.
  AlignedBuffer monoRows;
};

}  // namespace kestrune::bitmap
