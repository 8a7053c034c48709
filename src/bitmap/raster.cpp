#include "bitmap/raster.h"

#include <cstring>
#include <string>

#include "bitmap/bmp_file.h"
#include "bitmap/bmp_format.h"
#include "bitmap/work_buffers.h"
#include "printer/print_queue.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/raster_blocks.h"

namespace kestrune::bitmap {
namespace {

using printer::BMP_RING_SIZE;
using printer::PrinterLog;
using printer::PrinterLogNumber;

// One-bit rows bottom-up as stored.
struct MonoRows {
  const uint8_t* rows;
  uint32_t width;
  uint32_t height;
  uint32_t rowBytes;
  bool darkIsOne;
};

struct BlockTexts {
  const char* noMemory;
  const char* prepare;
  const char* complete;
  const char* circlePrepare;
  const char* circleComplete;
};

constexpr BlockTexts kFullBlock{
    "PrintRasterBitmap>>>Malloc memory space error,Rollback!\r\n",
    "PrintRasterBitmap>>>Prepare to copy bitmap data!\r\n",
    "PrintRasterBitmap>>>Copy bitmap data complete, data length=%d!\r\n",
    "PrintRasterBitmap>>>Circle,Prepare to copy bitmap data!\r\n",
    "PrintRasterBitmap>>>Circle,Copy bitmap data complete,bitmap data length=%d!\r\n"};
constexpr BlockTexts kRestBlock{
    "PrintRasterBitmap>>>Malloc memory space for rest bitmap error!\r\n",
    "PrintRasterBitmap>>>Prepare to copy rest bitmap data!\r\n",
    "PrintRasterBitmap>>>Copy rest bitmap complete,data length=%d!\r\n",
    "PrintRasterBitmap>>>Circle,Prepare to copy rest bitmap data!\r\n",
    "PrintRasterBitmap>>>Circle,Copy rest bitmap data complete,data length=%d!\r\n"};

int Refuse(const char* reason) {
  PrinterLog(("PrintRasterBitmap>>>Refused: " + std::string(reason) + "\r\n").c_str());
  return 0;
}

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

// GS v 0 with the rows [first, first + count) counted from the top: a 1 bit
// is a dot.
void WriteBlock(const MonoRows& image, uint32_t first, uint32_t count, const uint8_t* keep,
                uint8_t* out) {
  const uint32_t r = image.rowBytes;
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
  const uint64_t flip = image.darkIsOne ? 0 : ~uint64_t{0};
  for (uint32_t i = first; i < first + count; ++i, out += r)
    DotsOfRow(image.rows + std::size_t{r} * (image.height - 1 - i), keep, flip, r, out);
}

bool StoreBlock(const MonoRows& image, uint32_t first, uint32_t count, int32_t location,
                const uint8_t* keep, const BlockTexts& texts) {
  const std::size_t length = 8 + std::size_t{count} * image.rowBytes;
  auto* data = static_cast<uint8_t*>(printer::TakeBlock(length));
  if (data == nullptr) {
    PrinterLog(texts.noMemory);
    return false;
  }
  printer::RasterRing& ring = printer::gPrintQueue.raster;
  const uint32_t e = ring.WriteNo();
  PrinterLog(e == 0 ? texts.circlePrepare : texts.prepare);
  WriteBlock(image, first, count, keep, data);
  ring.Store(data, static_cast<int32_t>(length), location);
  PrinterLogNumber(e == 0 ? texts.circleComplete : texts.complete, static_cast<int>(length));
  return true;
}

int Encode(const MonoRows& image, int32_t location) {
  if (image.height == 0) return Refuse("height 0");
  const uint32_t full = image.height / RASTER_BLOCK_ROWS;
  if (full + 2 > BMP_RING_SIZE) return Refuse("more blocks than the ring holds");
  printer::RasterRing& ring = printer::gPrintQueue.raster;
  const uint32_t start = ring.WriteNo();
  if (ring.Entry((start + full + 1) % BMP_RING_SIZE).filled == 1) return 0;
  uint8_t keep[kMaxMonoRowBytes];
  KeepMask(image.width, image.rowBytes, keep);
  for (uint32_t b = 0; b < full; ++b) {
    if (!StoreBlock(image, b * RASTER_BLOCK_ROWS, RASTER_BLOCK_ROWS, location, keep, kFullBlock)) {
      ring.RollBack(start);
      return 0;
    }
  }
  if (!StoreBlock(image, full * RASTER_BLOCK_ROWS, image.height % RASTER_BLOCK_ROWS, location, keep,
                  kRestBlock)) {
    ring.RollBack(start);
    return 0;
  }
  return 1;
}

}  // namespace

int PrintRasterBitmap(const char* path, int32_t location) {
  platform::LockGuard hold(printer::CSBitmap);
  InputFile file;
  if (path == nullptr || !file.Open(path)) return 0;
  const uint64_t fileSize = file.Size();
  uint8_t head[kBmpHeadLength];
  const BmpCheck check = CheckBmp1(head, file.Read(head, sizeof head), fileSize);
  if (check.reason != nullptr) return Refuse(check.reason);
  const BmpLayout& layout = check.layout;
  AlignedBuffer* buffer = ReadBuffer();
  if (buffer == nullptr || !buffer->ReserveFor(layout.pixelBytes, layout.pixelOffset))
    return 0;  // no work memory: nothing is logged
  if (!file.Seek(layout.pixelOffset)) return Refuse("file cannot be read");
  const std::size_t got = file.Read(buffer->data(), layout.pixelBytes);
  // Rows the file lacks are white: 0 bits where palette entry 0 is the light one.
  if (got < layout.pixelBytes)
    std::memset(buffer->data() + got, layout.lightFirst ? 0x00 : 0xFF, layout.pixelBytes - got);
  return Encode({buffer->data(), static_cast<uint32_t>(layout.width),
                 static_cast<uint32_t>(layout.height), layout.rowBytes, layout.lightFirst},
                location);
}

int PrintRasterBitmap(const MonoImage& image, int32_t location) {
  platform::LockGuard hold(printer::CSBitmap);
  if (image.width < 0 || image.height < 0 || image.rowBytes > kMaxMonoRowBytes ||
      image.rowBytes < (static_cast<uint32_t>(image.width) + 31) / 32 * 4)
    return Refuse("image out of range");
  return Encode({image.rows.data(), static_cast<uint32_t>(image.width),
                 static_cast<uint32_t>(image.height), image.rowBytes, image.darkIsOne},
                location);
}

}  // namespace kestrune::bitmap
