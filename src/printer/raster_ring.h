#pragma once
// The raster ring gbmpRing: the GS v 0 blocks of the pictures waiting for the
// printer worker, each block owned by its entry until the worker takes it (and
// gives its memory back to raster_blocks.h's kept blocks once it is sent). One
// of the print queue's pieces (print_queue.h); gbmpWriteNo and the entries are
// guarded by CSBitmap, which the callers hold.
#include <cstddef>
#include <cstdint>

namespace kestrune::printer {

constexpr uint32_t BMP_RING_SIZE = 10240;

struct BitmapBlock {
  uint8_t* data;  // null when the entry is empty
  int32_t location;
  int32_t filled;
  int32_t length;
};

// A block moved out of the ring for sending; its memory now belongs to the worker.
struct StagedBlock {
  uint8_t* data;
  int32_t location;
  int32_t length;
};

class RasterRing {
 public:
  constexpr RasterRing() = default;
  RasterRing(const RasterRing&) = delete;
  RasterRing& operator=(const RasterRing&) = delete;

  // gbmpWriteNo: the entry the next block goes into, 0 to 10239
  // (PrintBitmapFile posts its task with it as the bitmap range's end).
  uint32_t WriteNo() const { return gbmpWriteNo_; }
  void SetWriteNo(uint32_t index) { gbmpWriteNo_ = index % BMP_RING_SIZE; }
  // The entry as it stands.
  const BitmapBlock& Entry(uint32_t index) const { return gbmpRing_[index % BMP_RING_SIZE]; }

  // Stores a block of TakeBlock (raster_blocks.h) at the write position and
  // advances it.
  void Store(uint8_t* data, int32_t length, int32_t location);
  // Empties the entries from `start` up to the write position, wrapping past
  // 10239, and sets the write position back to `start`.
  void RollBack(uint32_t start);

  // Moves the entries of [begin, end), wrapping past the last index, into
  // `stage` (room for BMP_RING_SIZE entries) and empties them. Returns how many.
  uint32_t Collect(uint32_t begin, uint32_t end, StagedBlock* stage);

  // Process attach: every entry empty, write position 0 and no block memory
  // kept, whatever the memory holds.
  void Reset();
  // Unload: frees the blocks still in the ring and the kept block memory.
  void Free();

 private:
  BitmapBlock gbmpRing_[BMP_RING_SIZE] = {};
  uint32_t gbmpWriteNo_ = 0;
};

}  // namespace kestrune::printer
