// The conversion of 24-bit pictures to "monochrome.bmp": the threshold, the
// column rule, the source rows' padding, the file byte for byte, and the
// choices for files the arithmetic cannot serve.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bitmap/threshold.h"
#include "bitmap_fixture.h"
#include "bmp_bytes.h"
#include "printer/monochrome_conversion.h"

namespace kestrune::test {
namespace {

using printer::ConvertToMonochrome;

class MonochromeTest : public BitmapTest {
 protected:
  bitmap::ConvertResult Convert(const std::string& bmp) {
    WriteBytes(dir_.File("source.bmp"), bmp);
    return ConvertToMonochrome(dir_.File("source.bmp").c_str());
  }
  std::string Rows() const { return Monochrome().substr(62); }
};

BmpSpec Picture(int32_t width, int32_t height,
                const std::function<Pixel(int32_t, int32_t)>& colour) {
  return {.width = width, .height = height, .pixels = Rows24(width, height, colour)};
}

uint32_t Get32(const std::string& bytes, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

struct LuminanceCase {
  Pixel pixel;  // 0xRRGGBB: blue is the first stored byte
  bool white;
};

TEST_F(MonochromeTest, WeightsAndThreshold) {
  const LuminanceCase cases[] = {
      {0xFFFFFF, true},  {0x000000, false}, {0x808080, true},  // L = 128
      {0x7F7F7F, false},                                       // L = 127
      {0x0000FF, false},                                       // first byte 255: L = 76
      {0xFF0000, false},                                       // third byte 255: L = 27
      {0x00FF00, true},                                        // second byte 255: L = 150
      {0x00D900, false},                                       // 151 × 217 = 32767
      {0x00DA00, true},                                        // 151 × 218 = 32918
  };
  for (const LuminanceCase& c : cases) {
    // 40 pixels: the 16-pixel loops and the scalar tail both decide.
    const auto result = Convert(BmpFile(Picture(40, 1, [&](int, int) { return c.pixel; })));
    ASSERT_TRUE(result.written) << std::hex << c.pixel;
    const std::string want = c.white ? "FF FF FF FF FF FF FF FF" : "00 00 00 00 00 FF FF FF";
    EXPECT_EQ(Hex(Rows()), want) << std::hex << c.pixel;
  }
}

struct ColumnCase {
  int32_t width;
  int32_t headerWidth;
  const char* row;  // every pixel black but column 1 and the last column
};

TEST_F(MonochromeTest, ColumnRuleAndRowLength) {
  const ColumnCase cases[] = {
      {7, 6, "43 FF FF FF"},                // the last column left out: 010000, then 1s
      {8, 8, "41 FF FF FF"},                // all kept
      {9, 8, "40 FF FF FF"},                // column 8, the last, left out
      {10, 9, "40 FF FF FF"},               // column 8 left out, column 9 is the ninth bit
      {33, 32, "40 00 00 00 FF FF FF FF"},  // column 32 left out, R = 8
  };
  for (const ColumnCase& c : cases) {
    const auto colour = [&](int32_t x, int32_t) -> Pixel {
      return x == 1 || x == c.width - 1 ? 0xFFFFFF : 0;
    };
    ASSERT_TRUE(Convert(BmpFile(Picture(c.width, 2, colour))).written);
    const std::string file = Monochrome();
    EXPECT_EQ(static_cast<int32_t>(Get32(file, 18)), c.headerWidth) << c.width;
    const std::size_t r = (c.width + 31) / 32 * 4;
    EXPECT_EQ(Get32(file, 34), 2 * r) << c.width;
    EXPECT_EQ(Hex(Rows().substr(0, r)), c.row) << c.width;
  }
}

TEST_F(MonochromeTest, WidthTenKeepsTheTenthPixelAsTheNinthBit) {
  // Only column 9 white: it becomes bit 8, the first bit of the second byte.
  ASSERT_TRUE(Convert(BmpFile(Picture(10, 1, [](int32_t x, int32_t) -> Pixel {
                return x == 9 ? 0xFFFFFF : 0;
              }))).written);
  EXPECT_EQ(Hex(Rows()), "00 FF FF FF");
  ASSERT_TRUE(Convert(BmpFile(Picture(10, 1, [](int32_t x, int32_t) -> Pixel {
                return x == 9 ? 0 : 0xFFFFFF;
              }))).written);
  EXPECT_EQ(Hex(Rows()), "FF 7F FF FF");
}

TEST_F(MonochromeTest, SourceRowsSkipTheirPadding) {
  // Widths 5 and 6 store 15 + 1 and 18 + 2 bytes a row; the padding bytes
  // (0xA5, light) must not be taken for the next row's pixels.
  for (int32_t width : {5, 6}) {
    const auto colour = [](int32_t x, int32_t y) -> Pixel { return (x + y) % 2 ? 0xFFFFFF : 0; };
    ASSERT_TRUE(Convert(BmpFile(Picture(width, 3, colour))).written);
    const std::string rows = Rows();
    ASSERT_EQ(rows.size(), 12u);
    // Stored bottom-up: the file's first row is y = 2. Column 0 is left out.
    const std::string even = "AF FF FF FF";
    const std::string odd = width == 5 ? "5F FF FF FF" : "57 FF FF FF";
    EXPECT_EQ(Hex(rows.substr(0, 4)), even) << width;
    EXPECT_EQ(Hex(rows.substr(4, 4)), odd) << width;
    EXPECT_EQ(Hex(rows.substr(8, 4)), even) << width;
  }
}

TEST_F(MonochromeTest, FileHeaderByteForByte) {
  ASSERT_TRUE(Convert(BmpFile(Picture(9, 2, [](int32_t, int32_t) -> Pixel { return 0; }))).written);
  EXPECT_EQ(
      Hex(Monochrome().substr(0, 62)),
      "42 4D 46 00 00 00 00 00 00 00 3E 00 00 00 "         // BM, 62 + 8, 62
      "28 00 00 00 08 00 00 00 02 00 00 00 01 00 01 00 "   // biSize 40, w - 1, h, planes, 1 bit
      "00 00 00 00 08 00 00 00 13 0B 00 00 13 0B 00 00 "   // S = 8, resolution copied
      "00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF 00");  // palette black, white
}

TEST_F(MonochromeTest, HeightZeroGivesHeadersAndPalette) {
  const auto result = Convert(BmpFile(Picture(16, 0, [](int32_t, int32_t) -> Pixel { return 0; })));
  ASSERT_TRUE(result.written);
  EXPECT_EQ(Monochrome().size(), 62u);
  EXPECT_EQ(result.image.height, 0);
}

TEST_F(MonochromeTest, LongHeadersAndAnOffsetAreTakenFromTheFile) {
  for (uint32_t infoSize : {40u, 108u, 124u}) {
    BmpSpec spec = Picture(16, 2, [](int32_t x, int32_t) -> Pixel { return x < 8 ? 0xFFFFFF : 0; });
    spec.infoSize = infoSize;
    spec.gap = 6;
    ASSERT_TRUE(Convert(BmpFile(spec)).written) << infoSize;
    const std::string file = Monochrome();
    EXPECT_EQ(Get32(file, 14), 40u) << infoSize;
    EXPECT_EQ(Hex(file.substr(62)), "FF 00 FF FF FF 00 FF FF") << infoSize;
  }
}

// A file cut short is refused, however little it lacks: its missing rows
// are never printed white.
TEST_F(MonochromeTest, AFileWithoutAllItsRowsIsRefused) {
  for (std::size_t lacking : {1, 24, 30, 96}) {
    BmpSpec spec = Picture(8, 4, [](int32_t, int32_t) -> Pixel { return 0; });
    spec.pixels.resize(spec.pixels.size() - lacking);
    const auto result = Convert(BmpFile(spec));
    EXPECT_FALSE(result.written) << lacking;
    EXPECT_STREQ(bitmap::RefusalText(result.reason), "pixel data beyond the end of the file")
        << lacking;
  }
}

TEST_F(MonochromeTest, ALeftOverFileIsReplacedWhole) {
  const std::string source = BmpFile(Picture(8, 2, [](int32_t, int32_t) -> Pixel { return 0; }));
  ASSERT_TRUE(Convert(source).written);
  const std::string fresh = Monochrome();
  for (std::size_t length : {fresh.size() - 1, fresh.size(), fresh.size() + 100}) {
    WriteBytes(dir_.File("monochrome.bmp"), std::string(length, '\x77'));
    ASSERT_TRUE(Convert(source).written);
    EXPECT_EQ(Monochrome(), fresh) << length;
  }
}

struct RefusalCase {
  const char* name;
  BmpSpec spec;
  std::size_t truncateTo;  // 0: the whole file
  const char* reason;
};

TEST_F(MonochromeTest, RefusesWhatItCannotServe) {
  const std::string rows = Rows24(8, 2, [](int32_t, int32_t) -> Pixel { return 0; });
  const RefusalCase cases[] = {
      {"compressed", {.width = 8, .height = 2, .compression = 1, .pixels = rows}, 0, "compressed"},
      {"8-bit", {.width = 8, .height = 2, .bitCount = 8, .pixels = rows}, 0, "not a 24-bit BMP"},
      {"32-bit", {.width = 8, .height = 2, .bitCount = 32, .pixels = rows}, 0, "not a 24-bit BMP"},
      {"short headers", {.width = 8, .height = 2, .pixels = rows}, 40, "shorter than its headers"},
      {"width 0", {.width = 0, .height = 2, .pixels = rows}, 0, "width out of range"},
      {"negative width", {.width = -8, .height = 2, .pixels = rows}, 0, "width out of range"},
      {"negative height", {.width = 8, .height = -2, .pixels = rows}, 0, "negative height"},
      {"too wide", {.width = 4097, .height = 2, .pixels = rows}, 0, "width out of range"},
      {"too high", {.width = 8, .height = 32769, .pixels = rows}, 0, "height out of range"},
      {"too many pixels", {.width = 4096, .height = 32768, .pixels = rows}, 0, "too many pixels"},
      {"info header size",
       {.width = 8, .height = 2, .infoSize = 64, .pixels = rows},
       0,
       "unknown info header size"},
  };
  for (const RefusalCase& c : cases) {
    WriteBytes(dir_.File("monochrome.bmp"), "left over");
    std::string bytes = BmpFile(c.spec);
    if (c.truncateTo != 0) bytes.resize(c.truncateTo);
    const auto result = Convert(bytes);
    EXPECT_FALSE(result.written) << c.name;
    ASSERT_NE(result.reason, bitmap::ImageRefusal::None) << c.name;
    EXPECT_STREQ(bitmap::RefusalText(result.reason), c.reason) << c.name;
    EXPECT_EQ(LogLines().back(), std::string("ConvertToMonochrome>>>Refused: ") + c.reason)
        << c.name;
  }
}

TEST_F(MonochromeTest, AMissingSourceFailsTheConversion) {
  const auto result = ConvertToMonochrome(dir_.File("absent.bmp").c_str());
  EXPECT_FALSE(result.written);
  EXPECT_STREQ(bitmap::RefusalText(result.reason), "source cannot be opened");
}

TEST_F(MonochromeTest, AnUnwritableTargetFailsTheConversion) {
  std::filesystem::create_directory(dir_.File("monochrome.bmp"));
  WriteBytes(dir_.File("monochrome.bmp/inside"), "x");
  const auto result = Convert(BmpFile(Picture(8, 1, [](int32_t, int32_t) -> Pixel { return 0; })));
  EXPECT_FALSE(result.written);
  EXPECT_STREQ(bitmap::RefusalText(result.reason), "monochrome.bmp cannot be written");
}

// Pixels whose weighted sums are 32767 (black) and 32768 (white), in turn.
const std::vector<std::array<uint8_t, 3>> kEdgePixels = [] {
  std::vector<std::array<uint8_t, 3>> pixels;
  for (int b0 = 0; b0 < 256; ++b0)
    for (int b1 = 0; b1 < 256; ++b1)
      for (int b2 = 0; b2 < 256; ++b2) {
        const int sum = 77 * b0 + 151 * b1 + 28 * b2;
        if (sum == 32767 || sum == 32768)
          pixels.push_back(
              {static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), static_cast<uint8_t>(b2)});
      }
  return pixels;
}();

// A picture in memory gives the file and rows that writing it as
// "jpgbmp24.bmp" and converting that file give; every loop gives the same.
TEST_F(MonochromeTest, EveryPathGivesTheSameBytes) {
  std::mt19937 random(9);
  const int32_t widths[] = {1, 15, 16, 17, 31, 47, 48, 49, 95, 96, 97, 576, 1001};
  for (int32_t width : widths) {
    bitmap::Picture24 picture;
    ASSERT_TRUE(picture.Allocate(width, 5));
    for (std::size_t i = 0; i < picture.rows.size(); ++i)
      picture.rows.data()[i] = static_cast<uint8_t>(random());
    // Row 0 holds pixels whose sums lie just below and at the threshold.
    for (int32_t x = 0; x < width; ++x)
      std::memcpy(picture.Row(0) + 3 * x, kEdgePixels[x % kEdgePixels.size()].data(), 3);
    ASSERT_TRUE(bitmap::WriteBmp24("jpgbmp24.bmp", picture));
    std::string expected;
    for (bitmap::ThresholdPath path :
         {bitmap::ThresholdPath::Scalar, bitmap::ThresholdPath::Sse2, bitmap::ThresholdPath::Ssse3,
          bitmap::ThresholdPath::Avx2, bitmap::ThresholdPath::Neon}) {
      if (!bitmap::UseThresholdPath(path)) continue;
      ASSERT_TRUE(ConvertToMonochrome("jpgbmp24.bmp").written);
      const std::string fromFile = Monochrome();
      ASSERT_TRUE(ConvertToMonochrome(picture).written);
      EXPECT_EQ(Monochrome(), fromFile) << width;
      if (expected.empty()) expected = fromFile;
      EXPECT_EQ(fromFile, expected) << width << " path " << static_cast<int>(path);
    }
  }
  bitmap::UseThresholdPath(bitmap::BestThresholdPath());
}

}  // namespace
}  // namespace kestrune::test
