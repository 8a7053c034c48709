// The worker's bitmap task on a scripted serial printer: the blocks of a task's
// range leave the ring and reach the printer unchanged and in order, wrapping
// past the last entry, with the task's log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "bmp_bytes.h"
#include "config/settings.h"
#include "printer/print_queue.h"
#include "printer/print_tasks.h"
#include "printer/printer_port.h"
#include "printer/printer_slots.h"
#include "printer/raster_bitmap.h"
#include "printer/raster_blocks.h"
#include "support/fake_device.h"

namespace kestrune::test {
namespace {

class BitmapTaskTest : public BitmapTest {
 protected:
  void SetUp() override {
    BitmapTest::SetUp();
    printer::PrinterSlots slots;
    slots.text = {"KE1", "COM7", "115200", "8", "0", "1", "None", "80mm"};
    printer::WritePrinterSlots(slots);
    ASSERT_EQ(printer::OpenCommPort(), 1);
    device_.takeWritten();
  }
  void TearDown() override {
    printer::g_PrinterPort.ClosePort();
    BitmapTest::TearDown();
  }
  // Encodes a one-bit picture and returns its blocks as the ring holds them.
  std::string Encode(int32_t width, int32_t height, int32_t location) {
    const uint32_t r = (width + 31) / 32 * 4;
    const auto bit = [](int32_t x, int32_t y) { return (x * 7 + y) % 5 != 0; };
    WriteBytes(dir_.File("image.bmp"), BmpFile({.width = width,
                                                .height = height,
                                                .bitCount = 1,
                                                .pixels = Rows1(width, height, r, bit)}));
    const uint32_t first = printer::gPrintQueue.raster.WriteNo();
    EXPECT_EQ(printer::PrintRasterBitmap(dir_.File("image.bmp").c_str(), location), 1);
    std::string blocks;
    for (uint32_t e = first; e != printer::gPrintQueue.raster.WriteNo();
         e = (e + 1) % printer::BMP_RING_SIZE)
      blocks.append(reinterpret_cast<const char*>(printer::gPrintQueue.raster.Entry(e).data),
                    printer::gPrintQueue.raster.Entry(e).length);
    return blocks;
  }
  static printer::Task BitmapTask(uint32_t begin, uint32_t end) {
    return {printer::TASK_PRINT_BITMAP, 0, 0, begin, end};
  }

  FakeDevice device_;
  FakePort port_{device_, 7};
};

TEST_F(BitmapTaskTest, SendsTheRangeUnchangedAcrossTheWrap) {
  printer::gPrintQueue.raster.SetWriteNo(10238);
  const std::string first = Encode(64, 2303 + 10, 3);  // entries 10238, 10239
  const std::string second = Encode(200, 40, 5);       // entry 0
  ASSERT_EQ(printer::gPrintQueue.raster.WriteNo(), 1u);
  const std::size_t encodeLines = LogLines().size();
  printer::RunTask(BitmapTask(10238, 1));
  EXPECT_TRUE(device_.takeWritten() == first + second);
  for (uint32_t e : {10238u, 10239u, 0u}) {
    EXPECT_EQ(printer::gPrintQueue.raster.Entry(e).data, nullptr);
    EXPECT_EQ(printer::gPrintQueue.raster.Entry(e).filled, 0);
    EXPECT_EQ(printer::gPrintQueue.raster.Entry(e).length, 0);
  }
  const std::vector<std::string> lines = LogLines();
  const std::vector<std::string> task(lines.begin() + static_cast<long>(encodeLines), lines.end());
  const std::vector<std::string> expected = {
      "PrintBitmap-Thread>>>gbmpBeginNo= 10238 gbmpEndNo=1",
      "Printbitmap-Thread>>>PRNbmpcontextSize= 3",
      "BeginPrint-Thread>>> -------Start Printing bitmap-----",
      "PrintBitmap-Thread>>>Current Printting PRNbmpcontextSize= 0,location=3",
      "PrintBitmap-Thread>>>Current Printting PRNbmpcontextSize= 1,location=3",
      "PrintBitmap-Thread>>>Current Printting PRNbmpcontextSize= 2,location=5",
      "PrintBitmap-thread>>> -------Printing bitmap End -----",
  };
  EXPECT_EQ(task, expected);
  // The entries are free again: the next image may use them.
  printer::gPrintQueue.raster.SetWriteNo(10238);
  EXPECT_FALSE(Encode(64, 2303 * 2, 0).empty());
}

// As in the text ring, one entry always stays empty: one-block images fill
// 10239 entries and the next is refused, so that one task over their range
// sends every block (a range that ended where it began would send none).
TEST_F(BitmapTaskTest, AFullRingIsSentWhole) {
  config::SetSetting(config::Setting::PrinterAutolog, "Disable");
  bitmap::MonoImage image;
  image.width = 8;
  image.height = 1;
  image.rowBytes = 4;
  ASSERT_TRUE(image.rows.Reserve(4));
  std::memset(image.rows.data(), 0, 4);
  uint32_t stored = 0;
  while (stored < printer::BMP_RING_SIZE && printer::PrintRasterBitmap(image, 0) == 1) ++stored;
  EXPECT_EQ(stored, printer::BMP_RING_SIZE - 1);
  EXPECT_EQ(printer::gPrintQueue.raster.Entry(printer::BMP_RING_SIZE - 1).filled, 0);
  printer::RunTask(BitmapTask(0, printer::gPrintQueue.raster.WriteNo()));
  EXPECT_EQ(device_.takeWritten().size(), stored * (8 + 4u));
  EXPECT_EQ(printer::gPrintQueue.raster.Entry(0).filled, 0);
  EXPECT_EQ(printer::PrintRasterBitmap(image, 0), 1);
}

TEST_F(BitmapTaskTest, AnEmptyRangeSendsNothing) {
  Encode(8, 4, 0);
  printer::RunTask(BitmapTask(1, 1));
  EXPECT_EQ(device_.takeWritten(), "");
  EXPECT_EQ(printer::gPrintQueue.raster.Entry(0).filled, 1);
  const std::vector<std::string> lines = LogLines();
  const std::vector<std::string> tail(lines.end() - 3, lines.end());
  const std::vector<std::string> expected = {"PrintBitmap-Thread>>>gbmpBeginNo= 1 gbmpEndNo=1",
                                             "Printbitmap-Thread>>>PRNbmpcontextSize= 0",
                                             "Printbitmap-Thread>>>No data for bitmap printing!"};
  EXPECT_EQ(tail, expected);
}

// The memory of the blocks the worker has sent serves the next image's
// blocks, the same bytes coming out; what is kept is bounded and freed at
// unload.
TEST_F(BitmapTaskTest, SentBlocksServeTheNextImageAndAreFreedAtUnload) {
  const std::string blocks = Encode(64, 2303 + 10, 0);  // entries 0 and 1
  const std::vector<const uint8_t*> sent = {printer::gPrintQueue.raster.Entry(0).data,
                                            printer::gPrintQueue.raster.Entry(1).data};
  printer::RunTask(BitmapTask(0, 2));
  EXPECT_TRUE(device_.takeWritten() == blocks);
  EXPECT_EQ(printer::KeptBlockCount(), 2u);
  EXPECT_TRUE(Encode(64, 2303 + 10, 0) == blocks);  // entries 2 and 3
  EXPECT_EQ(printer::KeptBlockCount(), 0u);
  for (uint32_t e : {2u, 3u})
    EXPECT_NE(std::find(sent.begin(), sent.end(), printer::gPrintQueue.raster.Entry(e).data),
              sent.end())
        << e;
  printer::RunTask(BitmapTask(2, 4));
  EXPECT_TRUE(device_.takeWritten() == blocks);

  // Two pictures of 15 blocks each: no more than the bound is kept.
  Encode(8, 14 * 2303 + 1, 0);
  Encode(8, 14 * 2303 + 1, 0);
  printer::RunTask(BitmapTask(4, printer::gPrintQueue.raster.WriteNo()));
  EXPECT_EQ(printer::KeptBlockCount(), printer::kKeptBlocks);
  EXPECT_LE(printer::KeptBlockBytes(), printer::kKeptBytes);

  printer::gPrintQueue.raster.Free();
  EXPECT_EQ(printer::KeptBlockCount(), 0u);
  EXPECT_EQ(printer::KeptBlockBytes(), 0u);
}

TEST_F(BitmapTaskTest, TheWorkersTaskRunnerIsTheBitmapTask) {
  const std::string blocks = Encode(32, 10, 0);
  printer::RunTask(BitmapTask(0, 1));
  EXPECT_TRUE(device_.takeWritten() == blocks);
}

}  // namespace
}  // namespace kestrune::test
