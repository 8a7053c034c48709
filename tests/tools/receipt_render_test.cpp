// Receipt pictures against the golden pictures in tests/tools/golden, pixel
// for pixel, one stream per feature. The goldens change only on purpose:
// tests/tools/update_goldens.sh writes them anew (KESTRUNE_UPDATE_GOLDENS=1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "escpos/command_length.h"
#include "escpos/decoder.h"
#include "receipt/png_file.h"
#include "receipt/receipt_renderer.h"

namespace kestrune {
namespace {

using namespace std::string_literals;

// A raster image of widthBytes x height whose rows repeat `row`.
std::string Raster(char mode, unsigned widthBytes, unsigned height, const std::string& row) {
  std::string bytes = "\x1dv0"s + mode;
  bytes += {static_cast<char>(widthBytes & 255), static_cast<char>(widthBytes >> 8),
            static_cast<char>(height & 255), static_cast<char>(height >> 8)};
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < widthBytes; ++x) bytes += row[(x + y / 8) % row.size()];
  }
  return bytes;
}

const std::string kLongLine = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";

struct Case {
  const char* name;
  const char* model;
  unsigned millimetres;
  std::string bytes;
  escpos::CodePage table = escpos::CodePage::kPc437;  // the printer's own
};

// "Café crème 3,50 €" as the tool sends it to a PC858 printer.
const std::string kCafe858 = "Caf\x82 cr\x8ame 3,50 \xd5";

const Case kCases[] = {
    // GS ! n: width less one in the high nibble, height in the low; a
    // nibble above 7 is not defined and the command is ignored.
    {"text_sizes", "KE1", 80,
     "\x1b@size 1x1\n\x1d!\x01size 1x2\n\x1d!\x02size 1x3\n\x1d!\x10size 2x1\n"
     "\x1d!\x11size 2x2\n\x1d!\x22size 3x3\n\x1d!\x00mixed \x1d!\x11"
     "BIG\x1d!\x00 small\n\x1b@after init\n\x1d!\x08\x1d!\x80still 1x1\n"s},
    // What the library sends for a centred triple-height line on a KC1 with
    // 58 mm paper: the size, the spaces, the text, then LF CR ESC @.
    {"centring", "KC1", 58,
     "\x1d!\x02             TOTAL\n\r\x1b@\x1d!\x01      DOUBLE HIGH\n\r\x1b@plain line\n"s},
    {"raster_image", "KC1", 80,
     "LOGO\n"s + Raster(0, 16, 48, "\xf0\x0f\xff\x00"s) + "\nDOUBLE\n" +
         Raster(3, 8, 16, "\xaa\x55"s) + "\nEND\n"},
    // ESC m is the partial cut; GS V 0 the full one.
    {"cuts", "KC1", 80,
     "FIRST\n\x1bmFULL\n\x1dV0SECOND\n\x1dVB\x28THIRD\n\x1dV\x01"
     "FOURTH, NOT CUT\n"s},
    {"drawer", "KC1", 80, "PAID CASH\n\x1bp\x00\xc8\xe8\x1bp\x01\x19\xfa"s},
    {"unknown_bytes", "KC1", 80,
     "\x1b\x61\x01"
     "centred by ESC a\n\x1b\x45\x01\tbold?\n\x1b\x99tail\n\x1dv0\x00\x02\x00"s},
    {"width_80", "KE1", 80, kLongLine + "\n\x1bN\n\x01stays 80\n"s},
    {"width_58", "KE1", 58, kLongLine + "\n"},
    {"code_page", "KE1", 80,
     "caf\x82 \x9c"
     "5 \x9d \xe1\xf8\n"s},
    // A PC858 printer: as typed; after ESC t 0 the same bytes in PC437; ESC @
    // brings back PC858.
    {"code_page_858", "KE1", 80,
     kCafe858 + "\n\x1bt"s + '\0' + kCafe858 + "\n\x1b@" + kCafe858 +
         "\n\x1bt\x13\xd5\x1bt\x03\xd5\n",
     escpos::CodePage::kPc858},
};

bool UpdateGoldens() {
  const char* update = std::getenv("KESTRUNE_UPDATE_GOLDENS");
  return update != nullptr && std::string(update) == "1";
}

// The number of pixels that differ, and the first of them.
std::string Difference(const receipt::RgbImage& actual, const receipt::RgbImage& golden) {
  if (actual.width != golden.width || actual.height != golden.height) {
    return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
           ", golden " + std::to_string(golden.width) + "x" + std::to_string(golden.height);
  }
  size_t count = 0;
  std::string first;
  for (unsigned y = 0; y < actual.height; ++y) {
    for (unsigned x = 0; x < actual.width; ++x) {
      if (actual.at(x, y) == golden.at(x, y)) continue;
      if (count++ == 0) first = " first at " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ" + first;
}

TEST(ReceiptRenderTest, PicturesMatchTheGoldens) {
  std::string error;
  auto renderer = receipt::ReceiptRenderer::Open(receipt::DefaultFontPath(), &error);
  ASSERT_TRUE(renderer) << error;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto commands = escpos::DecodeAll(c.bytes);
    receipt::Canvas canvas =
        renderer->render(commands, receipt::GeometryFor(c.model, c.millimetres), c.table);
    std::string golden = std::string(TEST_GOLDEN_DIR) + "/" + c.name + ".png";
    if (UpdateGoldens()) {
      ASSERT_TRUE(receipt::WritePng(canvas, golden, &error)) << error;
      continue;
    }
    receipt::RgbImage expected;
    ASSERT_TRUE(receipt::ReadPng(golden, &expected, &error)) << error;
    std::string difference = Difference(receipt::ToRgb(canvas), expected);
    if (!difference.empty()) {
      std::string actual = std::string(c.name) + ".actual.png";
      receipt::WritePng(canvas, actual, &error);
      ADD_FAILURE() << difference << "; this picture is in " << actual;
    }
  }
}

// A line that the library centres (the size, (columns - length) / 2 spaces,
// the text) is printed in the middle of the paper, on every model's grid.
TEST(ReceiptRenderTest, CentredLinesAreInTheMiddleOfThePaper) {
  struct Case {
    const char* model;
    unsigned millimetres;
    unsigned columns;  // the library's centring width
  };
  const Case cases[] = {
      {"KC1", 80, 42}, {"KC2", 58, 32}, {"KB1", 80, 42}, {"KA1", 58, 32}, {"KD1", 80, 32}};
  std::string error;
  auto renderer = receipt::ReceiptRenderer::Open(receipt::DefaultFontPath(), &error);
  ASSERT_TRUE(renderer) << error;
  const std::string text = "HOOH";  // as much ink at either end
  for (const Case& c : cases) {
    for (char size : {'\x01', '\x02'}) {
      SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.millimetres) + " mm, GS ! " +
                   std::to_string(size));
      std::string pad((c.columns - text.size()) / 2, ' ');
      std::string bytes = "\x1d!"s + size + pad + text + "\n\r\x1b@";
      auto geometry = receipt::GeometryFor(c.model, c.millimetres);
      receipt::Canvas canvas = renderer->render(escpos::DecodeAll(bytes), geometry);
      int left = -1, right = -1;
      for (unsigned y = 0; y < canvas.height(); ++y) {
        for (unsigned x = 0; x < canvas.width(); ++x) {
          if (canvas.at(x, y) != receipt::Ink::kPrint) continue;
          if (left < 0 || int(x) < left) left = int(x);
          right = std::max(right, int(x));
        }
      }
      ASSERT_GE(left, 0) << "no ink";
      int paperMiddle = 2 * receipt::ReceiptRenderer::kMargin + int(geometry.paperDots);
      EXPECT_LE(std::abs(left + right + 1 - paperMiddle), 2)
          << "ink from " << left << " to " << right << ", paper from "
          << receipt::ReceiptRenderer::kMargin << ", " << geometry.paperDots << " dots";
    }
  }
}

TEST(ReceiptRenderTest, TheSameBytesGiveTheSamePixels) {
  std::string error;
  auto first = receipt::ReceiptRenderer::Open(receipt::DefaultFontPath(), &error);
  auto second = receipt::ReceiptRenderer::Open(receipt::DefaultFontPath(), &error);
  ASSERT_TRUE(first && second) << error;
  const Case& c = kCases[0];
  auto commands = escpos::DecodeAll(c.bytes);
  auto geometry = receipt::GeometryFor(c.model, c.millimetres);
  receipt::RgbImage once = receipt::ToRgb(first->render(commands, geometry));
  first->render(escpos::DecodeAll(kCases[8].bytes), geometry);  // other glyphs cached meanwhile
  EXPECT_EQ(receipt::ToRgb(first->render(commands, geometry)).pixels, once.pixels);
  EXPECT_EQ(receipt::ToRgb(second->render(commands, geometry)).pixels, once.pixels);
}

// What each byte prints: the printer's own table, the one ESC t selects, its
// own again after ESC @; the table a receipt leaves the printer in is the
// next receipt's.
TEST(ReceiptRenderTest, CharactersComeFromTheTableInForce) {
  using escpos::CodePage;
  auto characters = [](const std::string& bytes, CodePage table) {
    std::u32string out;
    auto commands = escpos::DecodeAll(bytes);
    for (const auto& c :
         receipt::LayOut(commands, receipt::GeometryFor("KE1", 80), table).characters)
      out += c.character;
    return out;
  };
  EXPECT_EQ(characters(kCafe858, CodePage::kPc858), U"Caf\u00e9 cr\u00e8me 3,50 \u20ac");
  EXPECT_EQ(characters(kCafe858, CodePage::kPc437), U"Caf\u00e9 cr\u00e8me 3,50 \u2552");
  EXPECT_EQ(characters("\x9d\x1bt\x13\x9d\n\x1b@\x9d\x7f", CodePage::kPc437),
            U"\u00a5\u00d8\u00a5\u2302");

  struct Case {
    std::string bytes;
    CodePage before;
    CodePage after;
  };
  const Case cases[] = {
      {"", CodePage::kPc437, CodePage::kPc437},
      {"\x1bt"s + '\0', CodePage::kPc858, CodePage::kPc437},
      {"\x1bt"s + '\0' + "\x1b@", CodePage::kPc858, CodePage::kPc858},
      {"\x1bt\x13x\x1bt\x03", CodePage::kPc437, CodePage::kPc858},
      {"\x1bt\x13x\x1bt\x10", CodePage::kPc437, CodePage::kWpc1252},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(receipt::TableAfter(escpos::DecodeAll(c.bytes), CodePage::kPc858, c.before), c.after)
        << ::testing::PrintToString(c.bytes);
  }
}

// 1 MB that no printer driver wrote (bench/receipt_render_bench draws 10 MB),
// decoded and drawn without a crash or a hang, every byte in one command and
// the picture no longer than its limit.
TEST(ReceiptRenderTest, RandomBytesAreDrawnWithinBounds) {
  std::string error;
  auto renderer = receipt::ReceiptRenderer::Open(receipt::DefaultFontPath(), &error);
  ASSERT_TRUE(renderer) << error;
  std::string bytes(1u << 20, '\0');
  uint32_t seed = 26;
  for (char& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<char>(seed >> 24);
  }
  // A header asking for more data than there is swallows the rest of a
  // stream; in pieces of 64 KB every kind of command comes up many times.
  constexpr size_t kPiece = 64u << 10;
  size_t characters = 0;
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    std::string_view piece = std::string_view(bytes).substr(at, kPiece);
    auto commands = escpos::DecodeAll(piece);
    size_t total = 0;
    for (const escpos::Command& command : commands) total += escpos::EncodedLength(command);
    ASSERT_EQ(total, piece.size()) << "every byte in one command, at " << at;
    receipt::Layout layout = receipt::LayOut(commands, receipt::GeometryFor("KE1", 80));
    receipt::Canvas canvas = renderer->render(layout);
    ASSERT_LE(canvas.height(), receipt::ReceiptRenderer::kMaxHeight);
    characters += layout.characters.size();
  }
  EXPECT_GT(characters, 0u);
}

}  // namespace
}  // namespace kestrune
