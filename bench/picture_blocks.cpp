#include "picture_blocks.h"

#include <utility>

#include "bitmap/jpeg_conversion.h"
#include "bitmap/raster.h"

namespace kestrune::bench {

bool PictureBlocks::FromBmp(const char* path) {
  bitmap::ConvertResult converted = bitmap::ConvertToMonochrome(path, work_);
  return Encode(converted);
}

bool PictureBlocks::FromJpeg(const char* path) {
  bitmap::JpegConversion jpeg = bitmap::ConvertJpeg(path, decoder_, picture_, work_);
  return jpeg.decoded == platform::JpegDecode::Decoded && Encode(jpeg.converted);
}

bool PictureBlocks::Encode(bitmap::ConvertResult& converted) {
  bool stored = false;
  if (converted.written) {
    const bitmap::MonoFile rows = bitmap::RowsOf(converted.image);
    if (rows.reason == bitmap::ImageRefusal::None &&
        bitmap::CheckRasterRows(rows.rows) == bitmap::ImageRefusal::None) {
      const bitmap::RasterBlocks blocks(rows.rows);
      if (blocks_.size() < blocks.Count()) blocks_.resize(blocks.Count());
      stored = true;
      for (uint32_t b = 0; stored && b < blocks.Count(); ++b) {
        stored = blocks_[b].Reserve(blocks.Length(b));
        if (stored) blocks.Write(b, blocks_[b].data());
      }
      count_ = stored ? blocks.Count() : 0;
    }
  }
  work_.monoRows = std::move(converted.image.rows);  // kept for the next print
  return stored;
}

}  // namespace kestrune::bench
