#pragma once
// A JPEG file to "jpgbmp24.bmp" and the one-bit rows of "monochrome.bmp":
// the picture is decoded in strips, and each strip goes into the 24-bit file
// and the one-bit rows as soon as it is final, while it is still in the
// cache, giving the same bytes as writing the whole picture with WriteBmp24
// and converting it afterwards.
#include "bitmap/monochrome.h"
#include "bitmap/picture.h"
#include "bitmap/workspace.h"
#include "platform/image_decoder.h"

namespace kestrune::bitmap {

inline constexpr char kJpegBmpFile[] = "jpgbmp24.bmp";

struct JpegConversion {
  // Refused: a picture wider than 4096 or taller than 32768 dots, of more
  // than 16 777 216 pixels, or without memory for its rows. Undecodable: no
  // picture, and no "jpgbmp24.bmp" begun for it left behind.
  platform::JpegDecode decoded = platform::JpegDecode::Undecodable;
  // When decoded: "monochrome.bmp" and its rows, or why they were not made.
  // "jpgbmp24.bmp" is written for the caller to look at; the conversion
  // works from memory, so a failed write of it does not stop the print.
  ConvertResult converted;
};

// The decoder, the picture and the workspace are the caller's, kept between
// pictures so that a decode lands in memory that is mapped already.
JpegConversion ConvertJpeg(const char* path, platform::JpegDecoder& decoder, Picture24& picture,
                           Workspace& work);

}  // namespace kestrune::bitmap
