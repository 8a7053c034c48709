#include "printer/raster_bitmap.h"

#include <string>

#include "bitmap/image_refusal.h"
#include "bitmap/raster.h"
#include "platform/lock.h"
#include "printer/picture_memory.h"
#include "printer/print_queue.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/raster_blocks.h"

namespace kestrune::printer {
namespace {

using bitmap::ImageRefusal;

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

bool Refuse(const char* reason) {
  PrinterLog(("PrintRasterBitmap>>>Refused: " + std::string(reason) + "\r\n").c_str());
  return false;
}

bool Refuse(ImageRefusal reason) {
  return Refuse(bitmap::RefusalText(reason));
}

bool StoreBlock(const bitmap::RasterBlocks& blocks, uint32_t block, int32_t location,
                const BlockTexts& texts) REQUIRES(CSBitmap) {
  const std::size_t length = blocks.Length(block);
  auto* data = static_cast<uint8_t*>(TakeBlock(length));
  if (data == nullptr) {
    PrinterLog(texts.noMemory);
    return false;
  }
  RasterRing& ring = gPrintQueue.raster;
  const uint32_t e = ring.WriteNo();
  PrinterLog(e == 0 ? texts.circlePrepare : texts.prepare);
  blocks.Write(block, data);
  ring.Store(data, static_cast<int32_t>(length), location);
  PrinterLogNumber(e == 0 ? texts.circleComplete : texts.complete, static_cast<int>(length));
  return true;
}

bool Encode(const bitmap::MonoRows& rows, int32_t location) REQUIRES(CSBitmap) {
  if (const ImageRefusal reason = bitmap::CheckRasterRows(rows); reason != ImageRefusal::None)
    return Refuse(reason);
  const bitmap::RasterBlocks blocks(rows);
  const uint32_t full = blocks.FullBlocks();
  if (full + 2 > BMP_RING_SIZE) return Refuse("more blocks than the ring holds");
  RasterRing& ring = gPrintQueue.raster;
  const uint32_t start = ring.WriteNo();
  if (ring.Entry((start + full + 1) % BMP_RING_SIZE).filled == 1) return false;
  for (uint32_t b = 0; b < full; ++b) {
    if (!StoreBlock(blocks, b, location, kFullBlock)) {
      ring.RollBack(start);
      return false;
    }
  }
  if (!StoreBlock(blocks, full, location, kRestBlock)) {
    ring.RollBack(start);
    return false;
  }
  return true;
}

}  // namespace

bool PrintRasterBitmap(const char* path, int32_t location) {
  platform::LockGuard hold(CSBitmap);
  return PrintRasterBitmapHeld(path, location);
}

bool PrintRasterBitmap(const bitmap::MonoImage& image, int32_t location) {
  platform::LockGuard hold(CSBitmap);
  return PrintRasterBitmapHeld(image, location);
}

bool PrintRasterBitmapHeld(const char* path, int32_t location) {
  bitmap::Workspace scratch;
  const bitmap::MonoFile file = bitmap::ReadMonoFile(path, PictureWorkspaceOr(scratch).read);
  switch (file.reason) {
    case ImageRefusal::None:
      return Encode(file.rows, location);
    case ImageRefusal::SourceUnopenable:
    case ImageRefusal::NoMemory:
      return false;  // nothing is logged
    default:
      return Refuse(file.reason);
  }
}

bool PrintRasterBitmapHeld(const bitmap::MonoImage& image, int32_t location) {
  const bitmap::MonoFile rows = bitmap::RowsOf(image);
  if (rows.reason != ImageRefusal::None) return Refuse(rows.reason);
  return Encode(rows.rows, location);
}

}  // namespace kestrune::printer
