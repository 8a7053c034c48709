#pragma once
// The image library's share of PrintBitmapFile, without the printer: a BMP or
// JPEG file to "monochrome.bmp" (and "jpgbmp24.bmp") and its rows to GS v 0
// blocks, with the workspace, the 24-bit picture, the decoder and the blocks'
// memory kept from one print to the next as the printer keeps them.
#include <cstdint>
#include <vector>

#include "bitmap/aligned_buffer.h"
#include "bitmap/monochrome.h"
#include "bitmap/picture.h"
#include "bitmap/workspace.h"
#include "platform/image_decoder.h"

namespace kestrune::bench {

class PictureBlocks {
 public:
  // A 24-bit BMP, as PrintBitmapFile's 24-bit branch takes it.
  bool FromBmp(const char* path);
  // A JPEG, as its JPEG branch takes it.
  bool FromJpeg(const char* path);

  uint32_t Count() const { return count_; }
  const bitmap::AlignedBuffer& Block(uint32_t index) const { return blocks_[index]; }

 private:
  bool Encode(bitmap::ConvertResult& converted);

  bitmap::Workspace work_;
  bitmap::Picture24 picture_;
  platform::JpegDecoder decoder_;
  std::vector<bitmap::AlignedBuffer> blocks_;
  uint32_t count_ = 0;
};

}  // namespace kestrune::bench
