#pragma once
// The raster ring gbmpRing: the GS v 0 blocks of the pictures waiting for the
// printer worker, each block owned by its entry until the worker takes it (and
// gives its memory back to raster_blocks.h's kept blocks once it is sent). One
// of the print queue's pieces (print_queue.h); gbmpWriteNo and the entries are
// guarded by CSBitmap, which the callers hold.
#include <cstddef>
#include <cstdint>

#include "platform/thread_safety.h"
#include "printer/printer_locks.h"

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
  uint32_t WriteNo() const REQUIRES(CSBitmap) { return gbmpWriteNo_; }
  void SetWriteNo(uint32_t index) REQUIRES(CSBitmap) { gbmpWriteNo_ = index % BMP_RING_SIZE; }
  // The entry as it stands.
  const BitmapBlock& Entry(uint32_t index) const REQUIRES(CSBitmap) {
    return gbmpRing_[index % BMP_RING_SIZE];
  }

  // Stores a block of TakeBlock (raster_blocks.h) at the write position and
  // advances it.
  void Store(uint8_t* data, int32_t length, int32_t location) REQUIRES(CSBitmap);
  // Empties the entries from `start` up to the write position, wrapping past
  // 10239, and sets the write position back to `start`.
  void RollBack(uint32_t start) REQUIRES(CSBitmap);

  // Moves the entries of [begin, end), wrapping past the last index, into
  // `stage` (room for BMP_RING_SIZE entries) and empties them. Returns how many.
  uint32_t Collect(uint32_t begin, uint32_t end, StagedBlock* stage) REQUIRES(CSBitmap);

  // Process attach: every entry empty, write position 0 and no block memory
  // kept, whatever the memory holds.
  void Reset() REQUIRES(CSBitmap);
  // Unload: frees the blocks still in the ring and the kept block memory.
  // Without the lock: no other thread is left inside the library then, and a
  // worker ended mid-cycle may still own it.
  void Free() NO_THREAD_SAFETY_ANALYSIS;

 private:
  BitmapBlock gbmpRing_[BMP_RING_SIZE] GUARDED_BY(CSBitmap) = {};
  uint32_t gbmpWriteNo_ GUARDED_BY(CSBitmap) = 0;
};

}  // namespace kestrune::printer
