// The BMP checks on any bytes, and what a file that passes them goes on to:
// a 24-bit file's rows through the threshold, a one-bit file's rows to
// raster blocks. A file that passes them holds all its rows.
#include <cstdint>
#include <cstring>

#include "bitmap/bmp_format.h"
#include "bitmap/raster.h"
#include "bitmap/threshold.h"
#include "fuzz_check.h"

namespace {

using namespace kestrune::bitmap;
using kestrune::fuzz::Expect;

constexpr uint32_t kMaxPixelBytes = 1 << 20;  // larger pictures take too long per input

// The pixel bytes from the offset on.
bool Pixels(const uint8_t* data, std::size_t size, const BmpLayout& layout, AlignedBuffer& out) {
  Expect(layout.pixelOffset <= size && size - layout.pixelOffset >= layout.pixelBytes,
         "a checked file holds all its rows");
  if (layout.pixelBytes > kMaxPixelBytes || !out.Reserve(layout.pixelBytes)) return false;
  std::memcpy(out.data(), data + layout.pixelOffset, layout.pixelBytes);
  return true;
}

void Convert(const uint8_t* data, std::size_t size, const BmpLayout& layout) {
  AlignedBuffer pixels;
  if (!Pixels(data, size, layout, pixels)) return;
  const uint32_t rowBytes = (static_cast<uint32_t>(layout.width) + 31) / 32 * 4;
  uint8_t out[kMaxMonoRowBytes];
  const uint32_t kept =
      static_cast<uint32_t>(layout.width % 8 == 0 ? layout.width : layout.width - 1);
  for (int32_t row = 0; row < layout.height; ++row) {
    PackMonoRow(pixels.data() + std::size_t{layout.rowBytes} * row, layout.width, out, rowBytes);
    for (uint32_t bit = kept; bit < rowBytes * 8; ++bit)
      Expect(out[bit / 8] & (0x80 >> bit % 8), "bits after the kept pixels are white");
  }
}

void Encode(const uint8_t* data, std::size_t size, const BmpLayout& layout) {
  MonoImage image;
  if (!Pixels(data, size, layout, image.rows)) return;
  image.width = layout.width;
  image.height = layout.height;
  image.rowBytes = layout.rowBytes;
  image.darkIsOne = layout.lightFirst;
  const MonoFile rows = RowsOf(image);
  Expect(rows.reason == ImageRefusal::None && CheckRasterRows(rows.rows) == ImageRefusal::None,
         "a checked one-bit file is encoded");
  const RasterBlocks blocks(rows.rows);
  Expect(blocks.Count() == static_cast<uint32_t>(layout.height) / RASTER_BLOCK_ROWS + 1,
         "one block for each 2303 rows and the rest");
  AlignedBuffer block;
  for (uint32_t b = 0; b < blocks.Count(); ++b) {
    if (!block.Reserve(blocks.Length(b))) return;
    blocks.Write(b, block.data());
    Expect(block.data()[0] == 0x1D && block.data()[1] == 0x76, "each block is GS v 0");
    const uint32_t count = block.data()[6] | block.data()[7] << 8;
    Expect(block.size() == 8 + count * layout.rowBytes, "the block's length");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const BmpCheck colour = CheckBmp24(data, size, size);
  if (colour.reason == ImageRefusal::None) Convert(data, size, colour.layout);
  const BmpCheck mono = CheckBmp1(data, size, size);
  if (mono.reason == ImageRefusal::None) Encode(data, size, mono.layout);
  return 0;
}
