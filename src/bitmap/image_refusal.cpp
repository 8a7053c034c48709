#include "bitmap/image_refusal.h"

namespace kestrune::bitmap {

const char* RefusalText(ImageRefusal reason) {
  switch (reason) {
    case ImageRefusal::None:
      return "";
    case ImageRefusal::ShorterThanHeaders:
      return "shorter than its headers";
    case ImageRefusal::NotBmp:
      return "not a BMP file";
    case ImageRefusal::UnknownInfoSize:
      return "unknown info header size";
    case ImageRefusal::NotOneBit:
      return "not a one-bit BMP";
    case ImageRefusal::NotTwentyFourBit:
      return "not a 24-bit BMP";
    case ImageRefusal::Compressed:
      return "compressed";
    case ImageRefusal::WidthOutOfRange:
      return "width out of range";
    case ImageRefusal::NegativeHeight:
      return "negative height";
    case ImageRefusal::HeightOutOfRange:
      return "height out of range";
    case ImageRefusal::TooManyPixels:
      return "too many pixels";
    case ImageRefusal::PixelsInsideHeaders:
      return "pixel data inside the headers";
    case ImageRefusal::PixelsBeyondEnd:
      return "pixel data beyond the end of the file";
    case ImageRefusal::HeightZero:
      return "height 0";
    case ImageRefusal::ShorterThanPalette:
      return "shorter than its palette";
    case ImageRefusal::RowShorterThanWidth:
      return "row length shorter than the width";
    case ImageRefusal::RowOutOfRange:
      return "row length out of range";
    case ImageRefusal::SourceUnopenable:
      return "source cannot be opened";
    case ImageRefusal::SourceUnreadable:
      return "source cannot be read";
    case ImageRefusal::FileUnreadable:
      return "file cannot be read";
    case ImageRefusal::NoMemory:
      return "no memory";
    case ImageRefusal::MonochromeUnwritable:
      return "monochrome.bmp cannot be written";
    case ImageRefusal::ImageOutOfRange:
      return "image out of range";
  }
  return "";
}

}  // namespace kestrune::bitmap
