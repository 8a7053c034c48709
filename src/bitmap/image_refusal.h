#pragma once
// Why the image code refused a file or a picture: every check and every step
// that can fail gives one of these, and the printer's log names it with
// RefusalText ("compressed", "width out of range", ...).
#include <cstdint>

namespace kestrune::bitmap {

enum class ImageRefusal : uint8_t {
  None,
  // The BMP checks (bmp_format.h).
  ShorterThanHeaders,
  NotBmp,
  UnknownInfoSize,
  NotOneBit,
  NotTwentyFourBit,
  Compressed,
  WidthOutOfRange,
  NegativeHeight,
  HeightOutOfRange,
  TooManyPixels,
  PixelsInsideHeaders,
  PixelsBeyondEnd,
  HeightZero,
  ShorterThanPalette,
  RowShorterThanWidth,
  RowOutOfRange,
  // Reading, memory and writing.
  SourceUnopenable,  // the conversion's source, or the encoder's file
  SourceUnreadable,  // the conversion's source, past its headers
  FileUnreadable,    // the encoder's one-bit file, past its headers
  NoMemory,
  MonochromeUnwritable,
  // A one-bit picture in memory that the encoder cannot serve.
  ImageOutOfRange,
};

// The short text of the log entry; "" for None.
const char* RefusalText(ImageRefusal reason);

}  // namespace kestrune::bitmap
