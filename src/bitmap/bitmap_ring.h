#pragma once
// gbmpRing: the raster blocks of the images waiting for the printer worker,
// each block a heap buffer owned by its entry until the worker takes it (and
// gives its memory back to block_store.h's kept blocks once it is sent).
// gbmpWriteNo and the entries are guarded by CSBitmap.
#include <cstddef>
#include <cstdint>

#include "printer/task_queue.h"

namespace kestrune::bitmap {

constexpr uint32_t BMP_RING_SIZE = 10240;
constexpr uint32_t RASTER_BLOCK_ROWS = 2303;

struct BitmapBlock {
  uint8_t* data;  // null when the entry is empty
  int32_t location;
  int32_t filled;
  int32_t length;
};

// The entry the next block goes into, 0 to 10239; read with CSBitmap held
// (PrintBitmapFile posts PostTask(TASK_PRINT_BITMAP, gbmpWriteNo())).
uint32_t gbmpWriteNo();

// The entry as it stands, for tests and the worker; CSBitmap held.
const BitmapBlock& BitmapEntry(uint32_t index);

// Process attach: every entry empty, write position 0, and the worker's
// bitmap task installed.
void ResetBitmapRing();
// Unload: frees the blocks still in the ring, the kept blocks and the reused
// work buffers.
void FreeBitmapRing();

// The worker's bitmap task: moves the task's range out of the ring under
// CSBitmap, then sends each block unchanged on g_PrinterPort and gives it back.
void RunBitmapTask(const printer::Task& task);

// Allocator of new blocks (std::malloc unless a test sets another to make the
// n-th allocation fail; while one is set, every block comes from it rather than
// from the kept ones); blocks are freed with std::free.
using BlockAllocator = void* (*)(std::size_t);
void SetBlockAllocator(BlockAllocator allocator);  // null: std::malloc

}  // namespace kestrune::bitmap
