// The worker's side of the bitmap ring.
#include "bitmap/bitmap_ring.h"
#include "bitmap/block_store.h"
#include "bitmap/ring_store.h"
#include "platform/thread.h"
#include "platform/trace.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/printer_port.h"

namespace kestrune::bitmap {
namespace {

using printer::PrinterLog;
using printer::PrinterLogNumber;
using printer::PrinterLogNumbers;

struct StagedBlock {
  uint8_t* data;
  int32_t location;
  int32_t length;
};

// Only the worker thread runs tasks.
constinit StagedBlock gbmpStage[BMP_RING_SIZE] = {};
constinit uint32_t PRNbmpcontextSize = 0;

void MoveOut(uint32_t index) {
  BitmapBlock& entry = MutableBitmapEntry(index);
  gbmpStage[PRNbmpcontextSize++] = {entry.data, entry.location, entry.length};
  entry = BitmapBlock{};
}

void Collect(uint32_t begin, uint32_t end) {
  if (end < begin) {
    for (uint32_t i = begin; i < BMP_RING_SIZE; ++i) MoveOut(i);
    for (uint32_t i = 0; i < end; ++i) MoveOut(i);
  } else {
    for (uint32_t i = begin; i < end; ++i) MoveOut(i);
  }
}

void FreeStaged(StagedBlock& block) {
  GiveBackBlock(block.data);
  block = StagedBlock{};
}

// An unload stops the worker between two blocks: the rest are freed unsent.
void SendStaged() {
  PrinterLog("BeginPrint-Thread>>> -------Start Printing bitmap-----\r\n");
  uint32_t sent = 0;
  for (; sent < PRNbmpcontextSize && !platform::StopRequestedHere(); ++sent) {
    StagedBlock& block = gbmpStage[sent];
    PrinterLogNumbers(
        "PrintBitmap-Thread>>>Current Printting PRNbmpcontextSize= %d,location=%d\r\n",
        static_cast<int>(sent), block.location);
    printer::g_PrinterPort.WritePort(block.data,
                                     static_cast<std::size_t>(block.length));  // result ignored
    FreeStaged(block);
  }
  if (sent < PRNbmpcontextSize) {
    for (uint32_t i = sent; i < PRNbmpcontextSize; ++i) FreeStaged(gbmpStage[i]);
    platform::Trace("printer worker: stopped after %u of %u blocks of a picture",
                    static_cast<unsigned>(sent), static_cast<unsigned>(PRNbmpcontextSize));
    return;
  }
  PrinterLog("PrintBitmap-thread>>> -------Printing bitmap End -----\r\n");
}

}  // namespace

void RunBitmapTask(const printer::Task& task) {
  platform::LockGuard hold(printer::CSBitmap);
  PRNbmpcontextSize = 0;
  PrinterLogNumbers("PrintBitmap-Thread>>>gbmpBeginNo= %d gbmpEndNo=%d\r\n",
                    static_cast<int>(task.bitmapBegin), static_cast<int>(task.bitmapEnd));
  Collect(task.bitmapBegin, task.bitmapEnd);
  hold.release();
  PrinterLogNumber("Printbitmap-Thread>>>PRNbmpcontextSize= %d\r\n",
                   static_cast<int>(PRNbmpcontextSize));
  if (PRNbmpcontextSize == 0) {
    PrinterLog("Printbitmap-Thread>>>No data for bitmap printing!\r\n");
    return;
  }
  SendStaged();
  PRNbmpcontextSize = 0;
}

}  // namespace kestrune::bitmap
