// Where the layout puts what a printer prints, measured in dots: the print
// mode, the line layout and the pictures, on 80 mm paper of a model whose
// print area is the whole head (576 dots, 48 columns of 12-dot cells).
#include "receipt/receipt_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "escpos/decoder.h"

namespace kestrune::receipt {
namespace {

using namespace std::string_literals;

// The decoded commands go into the caller's vector so that they stay alive while the test looks at
// the layout and its pictures.
Layout Lay(const std::string& bytes, std::vector<escpos::Command>* keep) {
  *keep = escpos::DecodeAll(bytes);
  return LayOut(*keep, GeometryFor("KE1", 80));
}

// The -1 values and the zero count mean the text was not found. right is the dot just past the
// last character.
struct Line {
  int x = -1, y = -1, right = -1;
  size_t count = 0;
};

// The first and last character of the text's first appearance.
Line Find(const Layout& layout, const std::u32string& text) {
  const auto& cs = layout.characters;
  // Adding the length on the left avoids an unsigned underflow when the layout has fewer
  // characters than the text. The text must not be empty, since the match below reads the
  // character at i + n - 1.
  for (size_t i = 0; i + text.size() <= cs.size(); ++i) {
    size_t n = 0;
    while (n < text.size() && cs[i + n].character == text[n]) ++n;
    // For "ABCD" centred at 264, D stands at 300 and advances 12, so right is 312.
    if (n == text.size()) return {cs[i].x, cs[i].y, cs[i + n - 1].x + cs[i + n - 1].advance, n};
  }
  return {};
}

TEST(ReceiptLayoutTest, JustificationPlacesTheLine) {
  std::vector<escpos::Command> keep;
  // The literals are split because "\x1ba" or "\x01A" would each be read as one longer hex escape.
  // The last ESC a takes the character '0' and not the byte 0; both mean left.
  Layout layout =
      Lay("\x1b"
          "a\x01"
          "ABCD\n\x1b"
          "a\x02"
          "EF\n\x1b"
          "a0GH\n"s,
          &keep);
  EXPECT_EQ(Find(layout, U"ABCD").x, (576 - 48) / 2);
  EXPECT_EQ(Find(layout, U"EF").right, 576);
  EXPECT_EQ(Find(layout, U"GH").x, 0);
}

// GS ! holds width and height less one in its two nibbles, so 0x22 is three by three. ESC ! uses
// single bits, and 0x30 is double height with double width. The s suffix keeps the NUL parameters
// in the string.
TEST(ReceiptLayoutTest, TheLaterOfEscBangAndGsBangSetsTheSize) {
  std::vector<escpos::Command> keep;
  Layout layout =
      Lay("\x1d!\x22"
          "A\n\x1b!\x00"
          "B\n\x1b!\x30"
          "C\n\x1d!\x00"
          "D\n"s,
          &keep);
  const auto& cs = layout.characters;
  // Line feeds leave no character behind, so the indexes below follow the letters A to D.
  ASSERT_EQ(cs.size(), 4u);
  EXPECT_EQ(cs[0].widthFactor, 3u);
  EXPECT_EQ(cs[1].widthFactor, 1u) << "ESC ! 0 after GS ! 0x22: normal size";
  EXPECT_EQ(cs[1].heightFactor, 1u);
  EXPECT_EQ(cs[2].widthFactor, 2u);
  EXPECT_EQ(cs[2].heightFactor, 2u);
  EXPECT_EQ(cs[3].heightFactor, 1u);
}

TEST(ReceiptLayoutTest, StylesReachTheCharacters) {
  std::vector<escpos::Command> keep;
  // Each letter is printed under the styles in force at that point. 0x89 is bits 7, 3 and 0 in one
  // byte, so D gets underline, bold and font B together; ESC @ before E then drops them all.
  Layout layout =
      Lay("\x1b"
          "E\x01"
          "A\x1b"
          "E\x00\x1b-\x02"
          "B\x1b-0\x1d"
          "B\x01"
          "C\x1d"
          "B\x00"
          "\x1b!\x89"
          "D\n\x1b@"
          "E\n"s,
          &keep);
  const auto& cs = layout.characters;
  ASSERT_EQ(cs.size(), 5u);
  EXPECT_TRUE(cs[0].bold);
  EXPECT_EQ(cs[1].underline, 2u);
  EXPECT_FALSE(cs[1].bold);
  EXPECT_TRUE(cs[2].reverse);
  EXPECT_EQ(cs[2].underline, 0u);
  EXPECT_TRUE(cs[3].bold) << "ESC ! bit 3";
  EXPECT_EQ(cs[3].underline, 1u) << "ESC ! bit 7";
  EXPECT_EQ(cs[3].cellWidth, 9u) << "ESC ! bit 0: font B";
  EXPECT_FALSE(cs[4].bold) << "after ESC @";
  EXPECT_EQ(cs[4].cellWidth, 12u);
}

TEST(ReceiptLayoutTest, SpacingFeedsTabsAndPositions) {
  std::vector<escpos::Command> keep;
  Layout layout =
      Lay("A\n"
          "B\n"
          "\x1b"
          "3\x50"
          "C\n"
          "D\n"
          "\x1b"
          "2\x1b"
          "d\x03"
          "E\n"
          "\x1bJ\x10"
          "F\n"
          "\tG\n"
          "\x1b"
          "D\x02\x05\x00\t"
          "H\t"
          "I\n"
          "\x1b$\x64\x00"
          "J\x1b\\\x0a\x00"
          "K\n"
          "\x1b \x04"
          "LM\n"
          "\x1dL\x20\x00"
          "N\n"
          "\x1dL\x00\x00"
          "P\x1b"
          "e\x01"
          "Q\n"s,
          &keep);
  // Find returns the first appearance, so each letter may occur only once in the bytes above.
  auto y = [&](char32_t c) { return Find(layout, std::u32string(1, c)).y; };
  auto x = [&](char32_t c) { return Find(layout, std::u32string(1, c)).x; };
  EXPECT_EQ(y(U'B') - y(U'A'), 30) << "the default spacing";
  EXPECT_EQ(y(U'D') - y(U'C'), 80) << "ESC 3 80";
  // The D line is fed while 80 is still set, then ESC 2 brings back 30 and ESC d feeds three such
  // lines: 170 dots.
  EXPECT_EQ(y(U'E') - y(U'D'), 80 + 3 * 30) << "ESC d 3 on an empty line, after ESC 2";
  EXPECT_EQ(y(U'F') - y(U'E'), 30 + 16) << "ESC J 16 on an empty line";
  EXPECT_EQ(x(U'G'), 8 * 12) << "the default stops, every 8 columns";
  // ESC D replaces the default stops with columns 2 and 5. The second tab starts after H, at
  // column 3, and so goes on to 5.
  EXPECT_EQ(x(U'H'), 2 * 12);
  EXPECT_EQ(x(U'I'), 5 * 12);
  EXPECT_EQ(x(U'J'), 100);
  EXPECT_EQ(x(U'K'), 100 + 12 + 10);
  EXPECT_EQ(x(U'M') - x(U'L'), 12 + 4) << "ESC SP 4";
  EXPECT_EQ(x(U'N'), 32) << "GS L 32";
  EXPECT_EQ(y(U'Q'), y(U'P')) << "ESC e 1: back over the line just printed";
}

TEST(ReceiptLayoutTest, ALineTooLongGoesOnOnTheNext) {
  std::vector<escpos::Command> keep;
  Layout layout = Lay(std::string(50, 'x') + "\n", &keep);
  ASSERT_EQ(layout.characters.size(), 50u);
  // 576 / 12 is 48 cells, so index 47 fills the last one, from 564 to 576. The next character
  // starts a new line at 0 without any line feed in the data.
  EXPECT_EQ(layout.characters[47].x, 47 * 12);
  EXPECT_EQ(layout.characters[48].x, 0);
  EXPECT_EQ(layout.characters[48].y - layout.characters[0].y, 30);
}

// ESC * m nL nH: 8-dot bands three dots high each, single density two dots
// wide; 24-dot bands dot for dot at double density. Justified like text.
TEST(ReceiptLayoutTest, ColumnPicturesHaveTheirDensity) {
  struct Case {
    int m;
    int columnBytes;
    unsigned width, height;
  };
  // Ten columns are sent in each row. Mode 0 doubles them to 20 dots and stretches 8 dots to 24 in
  // height; mode 33 leaves both directions dot for dot.
  const Case cases[] = {{0, 1, 20, 24}, {1, 1, 10, 24}, {32, 3, 20, 24}, {33, 3, 10, 24}};
  for (const Case& c : cases) {
    std::string bytes =
        "\x1b"
        "a\x01\x1b*"s +
        static_cast<char>(c.m) + "\x0a"s + '\0' + std::string(10 * c.columnBytes, '\xff') + "\n";
    std::vector<escpos::Command> keep;
    Layout layout = Lay(bytes, &keep);
    ASSERT_EQ(layout.images.size(), 1u) << c.m;
    const PlacedImage& image = layout.images[0];
    EXPECT_EQ(image.image->heightDots * image.scaleY, c.height) << c.m;
    EXPECT_EQ(image.scaleX * 10, c.width) << c.m;
    // Ten columns are padded to two whole bytes, and it is those 16 dots that are centred: (576 -
    // 32) / 2 = 272 at scale 2 and 280 at scale 1.
    EXPECT_EQ(image.x, static_cast<int>(576 - 16 * image.scaleX) / 2) << "whole bytes, centred";
    // Column 9 is the last one sent, and its bottom dot is set. Column 10 is padding and must stay
    // blank.
    EXPECT_TRUE(image.image->dot(9, c.columnBytes * 8 - 1));
    EXPECT_FALSE(image.image->dot(10, 0));
    EXPECT_TRUE(layout.unknown.empty());
  }
}

// GS ( L 112 stores a graphic in the print buffer, GS ( L 50 prints it.
TEST(ReceiptLayoutTest, StoredGraphicsArePrinted) {
  std::string data(2 * 10, '\xff');
  // The length counts the ten parameter bytes from the first '0' to the height's high byte, plus
  // 20 data bytes: 30. It is written as one byte with a zero high byte, so the sum must stay below
  // 256.
  std::string store = "\x1d(L"s + static_cast<char>(10 + data.size()) + '\0' + "0p0" + "\x02\x01" +
                      "1" + "\x10"s + '\0' + "\x0a"s + '\0' + data;
  std::vector<escpos::Command> keep;
  Layout layout =
      Lay("\x1b"
          "a\x02"s +
              store + "\x1d(L\x02"s + '\0' + "02",
          &keep);
  ASSERT_EQ(layout.images.size(), 1u);
  EXPECT_EQ(layout.images[0].image->widthBytes, 2u);
  EXPECT_EQ(layout.images[0].image->heightDots, 10u);
  EXPECT_EQ(layout.images[0].scaleX, 2u);
  // 16 dots at the stored width factor of 2 make 32, so the picture starts at 544.
  EXPECT_EQ(layout.images[0].x, 576 - 32) << "right justified";
  EXPECT_TRUE(layout.unknown.empty());
  EXPECT_EQ(layout.transcript, std::vector<std::string>{"[picture 32x10]"});
}

// A command known but not drawn is one note with its name; a run of unknown
// bytes is one note.
TEST(ReceiptLayoutTest, NotesNameWhatIsNotDrawn) {
  std::vector<escpos::Command> keep;
  Layout layout =
      Lay("\x1b{\x01"
          "A\n\x1b\x99\x1b\x98\x1b\x97\x1d\x99"
          "B\x1dr\x01"s,
          &keep);
  // The three unknown ESC pairs and the GS pair follow each other directly and make one note of 8
  // bytes, headed by the first pair. GS r 1 prints nothing either, but adds no note.
  ASSERT_EQ(layout.unknown.size(), 2u);
  EXPECT_EQ(layout.unknown[0], "ESC { 1 upside-down: not drawn");
  EXPECT_EQ(layout.unknown[1], "1b 99 (8 bytes)");
}

}  // namespace
}  // namespace kestrune::receipt

namespace kestrune::receipt {
namespace {

TEST(ReceiptLayoutTest, TheTranscriptHoldsWhatIsPrinted) {
  std::string qr = "https://example.com/r/42";
  // The QR length is the text plus 3 for "1P0". Each ESC * band has 16 columns of 3 bytes, hence
  // 48 data bytes. GS v 0 gives 0x1e bytes a row, which is 240 dots, by 0x60, or 96 rows.
  std::string bytes =
      "\x1b@\x1b"
      "a\x01"
      "TITLE\n\x1b"
      "a\x00"
      "Item\t1.20\n\n"s +
      "\x1bt\x13\xd5 5\n"s +  // PC858: the euro sign
      "\x1dH\x02\x1dk\x02"
      "590123412345"s +
      '\0' +  // EAN-13
      "\x1d(k"s + static_cast<char>(qr.size() + 3) + '\0' + "1P0" + qr + "\x1d(k\x03"s + '\0' +
      "1Q0" +                                                  // QR, stored and printed
      "\x1b*!\x10"s + '\0' + std::string(48, '\xff') + "\n" +  // two 24-dot bands
      "\x1b*!\x10"s + '\0' + std::string(48, '\x0f') + "\n" + "\x1dv0"s + '\0' + "\x1e" + '\0' +
      "\x60" + '\0' + std::string(30 * 96, '\0') + "\x1bp"s + '\0' + "\x19\xfa\x1dV\x42" + '\0';
  std::vector<escpos::Command> keep;
  Layout layout = Lay(bytes, &keep);
  // The tab after "Item" becomes four spaces up to column 8, and an empty line is kept as an empty
  // entry. The barcode was sent with 12 digits and shows its computed check digit 7. The two
  // 24-dot bands come out as one picture 48 dots high.
  const std::vector<std::string> expected = {
      "TITLE",           "Item    1.20",           "",
      "\xe2\x82\xac 5",  "[EAN-13 5901234123457]", "[QR https://example.com/r/42]",
      "[picture 16x48]", "[picture 240x96]",       "[drawer pin 2]",
      "[partial cut]"};
  EXPECT_EQ(layout.transcript, expected);
  EXPECT_TRUE(layout.unknown.empty());
  EXPECT_EQ(TranscriptPath("out/receipt.png"), "out/receipt.txt");
  // A path without an extension gets .txt appended, where the one above has its extension
  // replaced.
  EXPECT_EQ(TranscriptPath("receipt"), "receipt.txt");
}

}  // namespace
}  // namespace kestrune::receipt
