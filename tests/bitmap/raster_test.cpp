// The raster encoder and the bitmap ring: GS v 0 blocks of at most 2303 rows,
// the rows turned and inverted with their padding whitened, one-bit files as
// they are really laid out, the ring's wrap, room check and rollback, and the
// refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "bmp_bytes.h"
#include "printer/print_queue.h"
#include "printer/raster_bitmap.h"

namespace kestrune::test {
namespace {

using printer::BMP_RING_SIZE;
using printer::PrintRasterBitmap;

std::string Block(uint32_t index) {
  const printer::BitmapBlock& entry = printer::gPrintQueue.raster.Entry(index);
  return std::string(reinterpret_cast<const char*>(entry.data),
                     static_cast<std::size_t>(entry.length));
}

// A stored one-bit row pattern: 0 bits (black, dots) on the diagonal stripes.
bool Stored(int32_t x, int32_t y) {
  return (x + y) % 3 != 0;
}

BmpSpec OneBit(int32_t width, int32_t height) {
  const uint32_t r = (width + 31) / 32 * 4;
  return {
      .width = width, .height = height, .bitCount = 1, .pixels = Rows1(width, height, r, Stored)};
}

// What a block's rows must be: top row first, a 1 for every black (0) pixel.
std::string ExpectedRows(int32_t width, uint32_t rowBytes, int32_t firstRow, int32_t rows) {
  std::string out;
  for (int32_t y = firstRow; y < firstRow + rows; ++y) {
    std::string row(rowBytes, '\0');
    for (int32_t x = 0; x < width; ++x)
      if (!Stored(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    out += row;
  }
  return out;
}

class RasterTest : public BitmapTest {
 protected:
  int Print(const std::string& bmp) {
    WriteBytes(dir_.File("image.bmp"), bmp);
    return PrintRasterBitmap(dir_.File("image.bmp").c_str(), 0);
  }
  void ExpectEmptyRing() {
    for (uint32_t i = 0; i < BMP_RING_SIZE; ++i) {
      ASSERT_EQ(printer::gPrintQueue.raster.Entry(i).filled, 0) << i;
      ASSERT_EQ(printer::gPrintQueue.raster.Entry(i).data, nullptr) << i;
    }
  }
};

struct SplitCase {
  int32_t width;
  int32_t height;
  std::vector<const char*> headers;
};

TEST_F(RasterTest, BlocksOfAtMost2303Rows) {
  const SplitCase cases[] = {
      {384, 100, {"1D 76 30 00 30 00 64 00"}},
      {8, 2303, {"1D 76 30 00 04 00 FF 08", "1D 76 30 00 04 00 00 00"}},
      {8, 5000, {"1D 76 30 00 04 00 FF 08", "1D 76 30 00 04 00 FF 08", "1D 76 30 00 04 00 8A 01"}},
  };
  for (const SplitCase& c : cases) {
    printer::gPrintQueue.raster.Free();
    ASSERT_EQ(Print(BmpFile(OneBit(c.width, c.height))), 1) << c.height;
    ASSERT_EQ(printer::gPrintQueue.raster.WriteNo(), c.headers.size()) << c.height;
    const uint32_t r = (c.width + 31) / 32 * 4;
    int32_t row = 0;
    for (uint32_t b = 0; b < c.headers.size(); ++b) {
      const std::string block = Block(b);
      const int32_t rows = std::min<int32_t>(2303, c.height - row);
      EXPECT_EQ(Hex(block.substr(0, 8)), c.headers[b]) << c.height << " block " << b;
      EXPECT_EQ(block.size(), 8 + r * rows) << c.height << " block " << b;
      EXPECT_TRUE(block.substr(8) == ExpectedRows(c.width, r, row, rows))
          << c.height << " block " << b;
      EXPECT_EQ(printer::gPrintQueue.raster.Entry(b).filled, 1);
      EXPECT_EQ(printer::gPrintQueue.raster.Entry(b).location, 0);
      row += rows;
    }
  }
  EXPECT_EQ(Block(0).size(), 9220u);
}

TEST_F(RasterTest, LogsEachBlockWithTheCircleTextsAtEntryZero) {
  ASSERT_EQ(Print(BmpFile(OneBit(8, 5000))), 1);
  const std::vector<std::string> expected = {
      "PrintRasterBitmap>>>Circle,Prepare to copy bitmap data!",
      "PrintRasterBitmap>>>Circle,Copy bitmap data complete,bitmap data length=9220!",
      "PrintRasterBitmap>>>Prepare to copy bitmap data!",
      "PrintRasterBitmap>>>Copy bitmap data complete, data length=9220!",
      "PrintRasterBitmap>>>Prepare to copy rest bitmap data!",
      "PrintRasterBitmap>>>Copy rest bitmap complete,data length=1584!",
  };
  EXPECT_EQ(LogLines(), expected);
}

TEST_F(RasterTest, WidthPaddingPrintsNoDot) {
  // Width 100, R = 16: the file's bits 100 to 127 are 0 (black) and must not print.
  BmpSpec spec = OneBit(100, 3);
  spec.pixels = Rows1(100, 3, 16, Stored, false);
  ASSERT_EQ(Print(BmpFile(spec)), 1);
  EXPECT_TRUE(Block(0).substr(8) == ExpectedRows(100, 16, 0, 3));
  EXPECT_EQ(static_cast<unsigned char>(Block(0)[8 + 12]) & 0x0F, 0);
}

TEST_F(RasterTest, RowLengthFromSizeImageOrTheWidth) {
  BmpSpec spec = OneBit(33, 2);  // R = 8
  spec.sizeImage = 0;
  ASSERT_EQ(Print(BmpFile(spec)), 1);
  EXPECT_EQ(Hex(Block(0).substr(0, 8)), "1D 76 30 00 08 00 02 00");
  // Rows stored 12 bytes long, as biSizeImage says: R = 12.
  printer::gPrintQueue.raster.Free();
  spec.pixels = Rows1(33, 2, 12, Stored);
  spec.sizeImage = 24;
  ASSERT_EQ(Print(BmpFile(spec)), 1);
  EXPECT_EQ(Hex(Block(0).substr(0, 8)), "1D 76 30 00 0C 00 02 00");
  EXPECT_TRUE(Block(0).substr(8) == ExpectedRows(33, 12, 0, 2));
}

TEST_F(RasterTest, FilesAsToolsLayThemOut) {
  // Longer info headers, pixels further on, the light colour first: the
  // same picture prints the same blocks.
  ASSERT_EQ(Print(BmpFile(OneBit(40, 7))), 1);
  const std::string plain = Block(0);
  struct Layout {
    uint32_t infoSize;
    uint32_t gap;
    bool lightFirst;
  };
  for (const Layout& l : {Layout{108, 0, false}, Layout{124, 0, false}, Layout{40, 10, false},
                          Layout{40, 0, true}, Layout{124, 4, true}}) {
    printer::gPrintQueue.raster.Free();
    BmpSpec spec = OneBit(40, 7);
    spec.infoSize = l.infoSize;
    spec.gap = l.gap;
    spec.lightFirst = l.lightFirst;
    if (l.lightFirst)
      spec.pixels = Rows1(
          40, 7, 8, [](int32_t x, int32_t y) { return !Stored(x, y); }, false);
    ASSERT_EQ(Print(BmpFile(spec)), 1) << l.infoSize << " " << l.gap << " " << l.lightFirst;
    EXPECT_TRUE(Block(0) == plain) << l.infoSize << " " << l.gap << " " << l.lightFirst;
  }
}

// A file without all its rows is refused and leaves the ring as it was.
TEST_F(RasterTest, AFileWithoutAllItsRowsIsRefused) {
  for (bool lightFirst : {false, true}) {
    printer::gPrintQueue.raster.Free();
    BmpSpec spec = OneBit(32, 4);
    spec.lightFirst = lightFirst;
    spec.pixels = Rows1(32, 4, 4, [&](int32_t, int32_t) { return lightFirst; });
    spec.pixels.resize(8);  // the two bottom rows only
    spec.sizeImage = 16;
    EXPECT_EQ(Print(BmpFile(spec)), 0) << lightFirst;
    EXPECT_EQ(LogLines().back(),
              "PrintRasterBitmap>>>Refused: pixel data beyond the end of the file");
    ExpectEmptyRing();
  }
}

struct RefusalCase {
  const char* name;
  BmpSpec spec;
  std::size_t truncateTo;
  const char* reason;
};

TEST_F(RasterTest, RefusesWhatItCannotServe) {
  const std::string rows = Rows1(8, 2, 4, Stored);
  const RefusalCase cases[] = {
      {"8-bit", {.width = 8, .height = 2, .bitCount = 8, .pixels = rows}, 0, "not a one-bit BMP"},
      {"24-bit", {.width = 8, .height = 2, .bitCount = 24, .pixels = rows}, 0, "not a one-bit BMP"},
      {"32-bit", {.width = 8, .height = 2, .bitCount = 32, .pixels = rows}, 0, "not a one-bit BMP"},
      {"compressed",
       {.width = 8, .height = 2, .bitCount = 1, .compression = 1, .pixels = rows},
       0,
       "compressed"},
      {"height 0", {.width = 8, .height = 0, .bitCount = 1, .pixels = rows}, 0, "height 0"},
      {"negative height",
       {.width = 8, .height = -2, .bitCount = 1, .pixels = rows},
       0,
       "negative height"},
      {"width 0",
       {.width = 0, .height = 2, .bitCount = 1, .pixels = rows},
       0,
       "width out of range"},
      {"too wide",
       {.width = 5000, .height = 2, .bitCount = 1, .pixels = rows},
       0,
       "width out of range"},
      {"rows too short",
       {.width = 64, .height = 2, .bitCount = 1, .sizeImage = 8, .pixels = rows},
       0,
       "row length shorter than the width"},
      {"rows too long",
       {.width = 8, .height = 2, .bitCount = 1, .sizeImage = 2000, .pixels = rows},
       0,
       "row length out of range"},
      {"short headers",
       {.width = 8, .height = 2, .bitCount = 1, .pixels = rows},
       50,
       "shorter than its headers"},
      {"short palette",
       {.width = 8, .height = 2, .bitCount = 1, .pixels = rows},
       58,
       "shorter than its palette"},
  };
  for (const RefusalCase& c : cases) {
    printer::gPrintQueue.raster.SetWriteNo(10239);
    std::string bytes = BmpFile(c.spec);
    if (c.truncateTo != 0) bytes.resize(c.truncateTo);
    EXPECT_EQ(Print(bytes), 0) << c.name;
    EXPECT_EQ(printer::gPrintQueue.raster.WriteNo(), 10239u) << c.name;
    EXPECT_EQ(LogLines().back(), std::string("PrintRasterBitmap>>>Refused: ") + c.reason) << c.name;
  }
  ExpectEmptyRing();
  EXPECT_EQ(PrintRasterBitmap(dir_.File("absent.bmp").c_str(), 0), 0);
}

TEST_F(RasterTest, AnImageLongerThanTheRingIsRefused) {
  // 10239 full blocks and the last one: 10240 entries and none left free. The
  // refusal comes before any row is read.
  bitmap::MonoImage image;
  image.width = 8;
  image.height = 2303 * 10239;
  image.rowBytes = 4;
  ASSERT_TRUE(image.rows.Reserve(4));
  EXPECT_EQ(PrintRasterBitmap(image, 0), 0);
  EXPECT_EQ(LogLines().back(), "PrintRasterBitmap>>>Refused: more blocks than the ring holds");
  EXPECT_EQ(printer::gPrintQueue.raster.WriteNo(), 0u);
  ExpectEmptyRing();
}

TEST_F(RasterTest, AnImageWrapsPastTheLastEntry) {
  printer::gPrintQueue.raster.SetWriteNo(10239);
  ASSERT_EQ(Print(BmpFile(OneBit(8, 5000))), 1);
  EXPECT_EQ(printer::gPrintQueue.raster.WriteNo(), 2u);
  EXPECT_EQ(Hex(Block(10239).substr(6, 2)), "FF 08");
  EXPECT_EQ(Hex(Block(0).substr(6, 2)), "FF 08");
  EXPECT_EQ(Hex(Block(1).substr(6, 2)), "8A 01");
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "PrintRasterBitmap>>>Prepare to copy bitmap data!");
  EXPECT_EQ(lines[2], "PrintRasterBitmap>>>Circle,Prepare to copy bitmap data!");
  EXPECT_EQ(lines[4], "PrintRasterBitmap>>>Prepare to copy rest bitmap data!");
}

TEST_F(RasterTest, TheLastBlockAtEntryZeroTakesTheCircleTexts) {
  printer::gPrintQueue.raster.SetWriteNo(10239);
  ASSERT_EQ(Print(BmpFile(OneBit(8, 2303))), 1);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "PrintRasterBitmap>>>Circle,Prepare to copy rest bitmap data!");
  EXPECT_EQ(lines[3], "PrintRasterBitmap>>>Circle,Copy rest bitmap data complete,data length=8!");
}

TEST_F(RasterTest, OneEntryBeyondTheImageStaysFree) {
  printer::gPrintQueue.raster.SetWriteNo(12);
  ASSERT_EQ(Print(BmpFile(OneBit(8, 10))), 1);  // entry 12
  printer::gPrintQueue.raster.SetWriteNo(10);
  const std::size_t logged = LogLines().size();
  EXPECT_EQ(Print(BmpFile(OneBit(8, 2303))), 0);  // would take 10 and 11, 12 is filled
  EXPECT_EQ(printer::gPrintQueue.raster.WriteNo(), 10u);
  EXPECT_EQ(printer::gPrintQueue.raster.Entry(10).filled, 0);
  EXPECT_EQ(LogLines().size(), logged);
  EXPECT_EQ(Print(BmpFile(OneBit(8, 100))), 1);  // takes 10, 11 stays free
  EXPECT_EQ(printer::gPrintQueue.raster.WriteNo(), 11u);
}

int gAllocations = 0;
int gFailAt = 0;
void* FailingAllocator(std::size_t length) {
  return ++gAllocations == gFailAt ? nullptr : std::malloc(length);
}

struct RollbackCase {
  uint32_t start;
  int failAt;
  const char* entry;
};

TEST_F(RasterTest, AFailedAllocationRollsTheRingBack) {
  const RollbackCase cases[] = {
      {0, 3, "PrintRasterBitmap>>>Malloc memory space error,Rollback!"},
      {10239, 3, "PrintRasterBitmap>>>Malloc memory space error,Rollback!"},
      {10238, 5, "PrintRasterBitmap>>>Malloc memory space for rest bitmap error!"},
      {500, 1, "PrintRasterBitmap>>>Malloc memory space error,Rollback!"},
  };
  for (const RollbackCase& c : cases) {
    printer::gPrintQueue.raster.SetWriteNo(c.start);
    gAllocations = 0;
    gFailAt = c.failAt;
    printer::SetBlockAllocator(FailingAllocator);
    EXPECT_EQ(Print(BmpFile(OneBit(8, 4 * 2303 + 1))), 0) << c.start;  // five blocks
    printer::SetBlockAllocator(nullptr);
    EXPECT_EQ(gAllocations, c.failAt) << c.start;
    EXPECT_EQ(printer::gPrintQueue.raster.WriteNo(), c.start);
    EXPECT_EQ(LogLines().back(), c.entry) << c.start;
    ExpectEmptyRing();
  }
}

TEST_F(RasterTest, TheConversionsRowsWithoutReadingThemBack) {
  // The in-memory image of a conversion prints what its file prints.
  bitmap::MonoImage image;
  image.width = 17;
  image.height = 3;
  image.rowBytes = 4;
  ASSERT_TRUE(image.rows.Reserve(12));
  const std::string rows = Rows1(17, 3, 4, Stored);
  std::copy(rows.begin(), rows.end(), image.rows.data());
  ASSERT_EQ(PrintRasterBitmap(image, 7), 1);
  const std::string fromMemory = Block(0);
  EXPECT_EQ(printer::gPrintQueue.raster.Entry(0).location, 7);
  ASSERT_EQ(Print(BmpFile(OneBit(17, 3))), 1);
  EXPECT_TRUE(Block(1) == fromMemory);
}

}  // namespace
}  // namespace kestrune::test
