#include "bitmap/bitmap_ring.h"

#include "bitmap/block_store.h"
#include "bitmap/ring_store.h"
#include "bitmap/work_buffers.h"
#include "printer/print_tasks.h"
#include "printer/printer_locks.h"

namespace kestrune::bitmap {
namespace {

constinit BitmapBlock gbmpRing[BMP_RING_SIZE] = {};
constinit uint32_t gWriteNo = 0;

void EmptyEntry(BitmapBlock& entry) {
  GiveBackBlock(entry.data);
  entry = BitmapBlock{};
}

}  // namespace

uint32_t gbmpWriteNo() {
  return gWriteNo;
}

const BitmapBlock& BitmapEntry(uint32_t index) {
  return gbmpRing[index % BMP_RING_SIZE];
}

BitmapBlock& MutableBitmapEntry(uint32_t index) {
  return gbmpRing[index % BMP_RING_SIZE];
}

void SetBitmapWriteNo(uint32_t index) {
  gWriteNo = index % BMP_RING_SIZE;
}

void RollBack(uint32_t start) {
  for (uint32_t e = start; e != gWriteNo; e = (e + 1) % BMP_RING_SIZE) EmptyEntry(gbmpRing[e]);
  gWriteNo = start;
}

void ResetBitmapRing() {
  platform::LockGuard hold(printer::CSBitmap);
  for (BitmapBlock& entry : gbmpRing) entry = BitmapBlock{};
  gWriteNo = 0;
  ForgetKeptBlocks();
  printer::SetBitmapTaskRunner(RunBitmapTask);
}

void FreeBitmapRing() {
  platform::LockGuard hold(printer::CSBitmap);
  for (BitmapBlock& entry : gbmpRing) EmptyEntry(entry);
  gWriteNo = 0;
  FreeKeptBlocks();
  ReleaseWorkBuffers();
}

}  // namespace kestrune::bitmap
