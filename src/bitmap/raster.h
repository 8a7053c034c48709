#pragma once
// GS v 0 raster commands of a one-bit picture: the rows top row first, a 1
// bit for every dot, at most 2303 rows a command. Each command is a block the
// caller stores where it likes (the printer's raster ring); the rows' padding
// bits, from the width to the end of their 32-bit group, print no dot
// whatever the picture holds there.
#include <cstddef>
#include <cstdint>

#include "bitmap/aligned_buffer.h"
#include "bitmap/bmp_format.h"
#include "bitmap/image_refusal.h"
#include "bitmap/picture.h"

namespace kestrune::bitmap {

constexpr uint32_t RASTER_BLOCK_ROWS = 2303;

// One-bit rows bottom-up as stored, rowBytes each.
struct MonoRows {
  const uint8_t* rows;
  uint32_t width;
  uint32_t height;
  uint32_t rowBytes;
  bool darkIsOne;  // false: a 0 bit is black (palette entry 0 the dark one)
};

struct MonoFile {
  ImageRefusal reason;  // None when `rows` can be encoded
  MonoRows rows;
};

// A caller's one-bit BMP (or "monochrome.bmp") read into `buffer`, placed for
// the file's pixel offset: pixels from bfOffBits, the palette from behind the
// info header, so a file whose palette entry 0 is the light colour prints the
// right way round. A file without all its rows is refused. Refused with
// SourceUnopenable, a reason of CheckBmp1, NoMemory or FileUnreadable.
MonoFile ReadMonoFile(const char* path, AlignedBuffer& buffer);

// The rows a conversion has just written, without reading them back;
// ImageOutOfRange when the image's sizes do not describe one-bit rows.
MonoFile RowsOf(const MonoImage& image);

// HeightZero for rows that make no picture, else None.
ImageRefusal CheckRasterRows(const MonoRows& rows);

// The blocks of rows that passed CheckRasterRows.
class RasterBlocks {
 public:
  explicit RasterBlocks(const MonoRows& rows);

  // Blocks of 2303 rows; the last block, always there, holds the rest
  // (possibly none).
  uint32_t FullBlocks() const { return rows_.height / RASTER_BLOCK_ROWS; }
  uint32_t Count() const { return FullBlocks() + 1; }
  std::size_t Length(uint32_t block) const;
  // Writes the block's Length(block) bytes.
  void Write(uint32_t block, uint8_t* out) const;

 private:
  MonoRows rows_;
  uint8_t keep_[kMaxMonoRowBytes];  // 0 bits at the rows' padding
};

}  // namespace kestrune::bitmap
