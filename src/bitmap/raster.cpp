#include "bitmap/raster.h"

#include <cstring>

#include "bitmap/bmp_file.h"

namespace kestrune::bitmap {
namespace {

// The row's padding bits, from the width to the end of its 32-bit group, are
// 0 in the mask; they print no dot whatever the file holds there.
void KeepMask(uint32_t width, uint32_t rowBytes, uint8_t* keep) {
  std::memset(keep, 0xFF, rowBytes);
  const uint32_t groupEnd = (width + 31) / 32 * 32;
  for (uint32_t bit = width; bit < groupEnd; ++bit)
    keep[bit / 8] &= static_cast<uint8_t>(~(0x80 >> (bit % 8)));
}

// One row's dots, eight bytes a step (every dot of every image passes here);
// the rows are a multiple of four bytes long.
void DotsOfRow(const uint8_t* in, const uint8_t* keep, uint64_t flip, uint32_t r, uint8_t* out) {
  uint32_t j = 0;
  for (; j + 8 <= r; j += 8) {
    uint64_t bits, mask;
    std::memcpy(&bits, in + j, 8);
    std::memcpy(&mask, keep + j, 8);
    bits = (bits ^ flip) & mask;
    std::memcpy(out + j, &bits, 8);
  }
  for (; j < r; ++j) out[j] = static_cast<uint8_t>((in[j] ^ flip) & keep[j]);
}

uint32_t RowsOfBlock(const MonoRows& rows, uint32_t block) {
  return block < rows.height / RASTER_BLOCK_ROWS ? RASTER_BLOCK_ROWS
                                                 : rows.height % RASTER_BLOCK_ROWS;
}

}  // namespace

MonoFile ReadMonoFile(const char* path, AlignedBuffer& buffer) {
  MonoFile result{ImageRefusal::None, {}};
  InputFile file;
  if (path == nullptr || !file.Open(path)) return {ImageRefusal::SourceUnopenable, {}};
  const uint64_t fileSize = file.Size();
  uint8_t head[kBmpHeadLength];
  const BmpCheck check = CheckBmp1(head, file.Read(head, sizeof head), fileSize);
  if (check.reason != ImageRefusal::None) return {check.reason, {}};
  const BmpLayout& layout = check.layout;
  if (!buffer.ReserveFor(layout.pixelBytes, layout.pixelOffset))
    return {ImageRefusal::NoMemory, {}};
  if (!file.Seek(layout.pixelOffset)) return {ImageRefusal::FileUnreadable, {}};
  // A file shortened since its size was taken.
  if (file.Read(buffer.data(), layout.pixelBytes) < layout.pixelBytes)
    return {ImageRefusal::FileUnreadable, {}};
  result.rows = {buffer.data(), static_cast<uint32_t>(layout.width),
                 static_cast<uint32_t>(layout.height), layout.rowBytes, layout.lightFirst};
  return result;
}

MonoFile RowsOf(const MonoImage& image) {
  if (image.width < 0 || image.height < 0 || image.rowBytes > kMaxMonoRowBytes ||
      image.rowBytes < (static_cast<uint32_t>(image.width) + 31) / 32 * 4)
    return {ImageRefusal::ImageOutOfRange, {}};
  return {ImageRefusal::None,
          {image.rows.data(), static_cast<uint32_t>(image.width),
           static_cast<uint32_t>(image.height), image.rowBytes, image.darkIsOne}};
}

ImageRefusal CheckRasterRows(const MonoRows& rows) {
  return rows.height == 0 ? ImageRefusal::HeightZero : ImageRefusal::None;
}

RasterBlocks::RasterBlocks(const MonoRows& rows) : rows_(rows) {
  KeepMask(rows.width, rows.rowBytes, keep_);
}

std::size_t RasterBlocks::Length(uint32_t block) const {
  return 8 + std::size_t{RowsOfBlock(rows_, block)} * rows_.rowBytes;
}

// GS v 0 with the block's rows counted from the top: a 1 bit is a dot.
void RasterBlocks::Write(uint32_t block, uint8_t* out) const {
  const uint32_t r = rows_.rowBytes;
  const uint32_t first = block * RASTER_BLOCK_ROWS;
  const uint32_t count = RowsOfBlock(rows_, block);
  const uint8_t header[8] = {0x1D,
                             0x76,
                             0x30,
                             0x00,
                             static_cast<uint8_t>(r),
                             static_cast<uint8_t>(r >> 8),
                             static_cast<uint8_t>(count),
                             static_cast<uint8_t>(count >> 8)};
  std::memcpy(out, header, sizeof header);
  out += sizeof header;
  const uint64_t flip = rows_.darkIsOne ? 0 : ~uint64_t{0};
  for (uint32_t i = first; i < first + count; ++i, out += r)
    DotsOfRow(rows_.rows + std::size_t{r} * (rows_.height - 1 - i), keep_, flip, r, out);
}

}  // namespace kestrune::bitmap
