#include "printer/raster_ring.h"

#include "printer/raster_blocks.h"
#include "printer/ring_range.h"

namespace kestrune::printer {
namespace {

void EmptyEntry(BitmapBlock& entry) {
  GiveBackBlock(entry.data);
  entry = BitmapBlock{};
}

}  // namespace

void RasterRing::Store(uint8_t* data, int32_t length, int32_t location) {
  BitmapBlock& entry = gbmpRing_[gbmpWriteNo_];
  entry.data = data;
  entry.filled = 1;
  entry.length = length;
  entry.location = location;
  SetWriteNo(gbmpWriteNo_ + 1);
}

void RasterRing::RollBack(uint32_t start) {
  for (uint32_t e = start; e != gbmpWriteNo_; e = (e + 1) % BMP_RING_SIZE) EmptyEntry(gbmpRing_[e]);
  gbmpWriteNo_ = start;
}

uint32_t RasterRing::Collect(uint32_t begin, uint32_t end, StagedBlock* stage) {
  // The entries through a pointer: the analysis does not see the lambda run
  // within this scope, with the lock held.
  BitmapBlock* ring = gbmpRing_;
  return TakeRange(begin, end, BMP_RING_SIZE, [&](uint32_t i) {
    BitmapBlock& entry = ring[i];
    *stage++ = {entry.data, entry.location, entry.length};
    entry = BitmapBlock{};
  });
}

void RasterRing::Reset() {
  for (BitmapBlock& entry : gbmpRing_) entry = BitmapBlock{};
  gbmpWriteNo_ = 0;
  ForgetKeptBlocks();
}

void RasterRing::Free() {
  for (BitmapBlock& entry : gbmpRing_) EmptyEntry(entry);
  gbmpWriteNo_ = 0;
  FreeKeptBlocks();
}

}  // namespace kestrune::printer
