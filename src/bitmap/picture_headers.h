#pragma once
// The headers that WriteBmp24 gives a picture, which the conversion of a
// picture in memory copies its fields from.
#include "bitmap/bmp_format.h"
#include "bitmap/picture.h"

namespace kestrune::bitmap {

BmpHeaders Bmp24Headers(const Picture24& picture);

}  // namespace kestrune::bitmap
