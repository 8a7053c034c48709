// The ESC/POS decoder on its own: byte strings and the commands they decode
// to, the text form, and a stream cut into reads at every place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escpos/command_text.h"
#include "escpos/decoder.h"

namespace kestrune::escpos {
namespace {

using Lines = std::vector<std::string>;

Lines Decode(const std::string& bytes) {
  return FormatCommands(DecodeAll(bytes));
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

TEST(EscposDecoderTest, EachCommandOfTheLibrary) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"\x1b@", {"init"}},
      {"\x1d!\x02", {"size 2"}},
      {"\x1d!\x01", {"size 1"}},
      {Bytes({0x1d, 0x21, 0x00}), {"size 0"}},
      {"ABC", {"text \"ABC\""}},
      {"\n", {"lf"}},
      {"\r", {"cr"}},
      {"\x0a\x0d\x1b\x40", {"lf", "cr", "init"}},
      {"\x1bm", {"cut"}},
      {Bytes({0x1b, 0x70, 0x00, 0xc8, 0xe8}), {"pulse 0 200 232"}},
      {Bytes({0x1b, 0x4e, 0x0a, 0x00}), {"width 80"}},
      {Bytes({0x1b, 0x4e, 0x0a, 0x01}), {"width 58"}},
      {"\x10\x04\x02", {"status 2"}},
      {"\x10\x04\x01", {"status 1"}},
      {Bytes({0x1d, 0x76, 0x30, 0x00, 0x30, 0x00, 0x64, 0x00}) + std::string(4800, '\x55'),
       {"raster 48x100"}},
      {Bytes({0x1d, 0x76, 0x30, 0x00, 0x30, 0x00, 0x00, 0x00}), {"raster 48x0"}},
      {Bytes({0x1d, 0x76, 0x30, 0x03, 0x01, 0x00, 0x01, 0x00, 0xff}), {"raster 1x1 mode 3"}},
      // ESC t n of the tables the pictures know: PC437 and PC858.
      {Bytes({0x1b, 0x74, 0x00}), {"table 0"}},
      {Bytes({0x1b, 0x74, 0x13, 0x80}), {"table 19", "text \"\\x80\""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

TEST(EscposDecoderTest, CutForms) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {Bytes({0x1d, 0x56, 0x00}), {"cut full"}},
      {"\x1dV0", {"cut full"}},
      {Bytes({0x1d, 0x56, 0x01}), {"cut partial"}},
      {"\x1dV1", {"cut partial"}},
      {Bytes({0x1d, 0x56, 0x41, 0x03}), {"cut full feed 3"}},
      {Bytes({0x1d, 0x56, 0x42, 0x00}), {"cut partial feed 0"}},
      {"\x1dV2", {"unknown 1d 56 32"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

TEST(EscposDecoderTest, UnknownBytesAreKept) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {Bytes({0x1b, 0x99}), {"unknown 1b 99"}},
      {Bytes({0x1b, 0x99, 0x41}), {"unknown 1b 99", "text \"A\""}},
      {Bytes({0x1d, 0x99}), {"unknown 1d 99"}},
      {Bytes({0x10, 0x05}), {"unknown 10 05"}},
      {Bytes({0x1b, 0x4e, 0x0b}), {"unknown 1b 4e 0b"}},
      {Bytes({0x1b, 0x4e, 0x0a, 0x02}), {"unknown 1b 4e 0a 02"}},
      {Bytes({0x1d, 0x76, 0x31}), {"unknown 1d 76 31"}},
      {Bytes({0x00, 0x1f}), {"unknown 00", "unknown 1f"}},
      {Bytes({0x1c, 0x99}), {"unknown 1c 99"}},
      {Bytes({0x1b, 0x2a, 0x05, 0x41}), {"unknown 1b 2a 05", "text \"A\""}},  // no such density
      {Bytes({0x1d, 0x6b, 0x30, 0x41}), {"unknown 1d 6b 30", "text \"A\""}},  // no such system
      {Bytes({0x1d, 0x38, 0x4d}), {"unknown 1d 38 4d"}},
      // Unfinished at the end of the stream: kept as they came.
      {Bytes({0x1b}), {"unknown 1b"}},
      {Bytes({0x41, 0x1b, 0x70, 0x00}), {"text \"A\"", "unknown 1b 70 00"}},
      {Bytes({0x1d, 0x76, 0x30, 0x00, 0x02, 0x00, 0x02, 0x00, 0xff}),
       {"unknown 1d 76 30 00 02 00 02 00 ff"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

std::string Repeated(size_t count, char byte) {
  return std::string(count, byte);
}

// Every command of the common set is taken whole, its arguments and data
// included, so that none of them is printed as text.
TEST(EscposDecoderTest, KnownCommandsAreTakenWhole) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const std::string dleEot = Bytes({0x10, 0x04, 0x01});  // inside data: no request
  const Case cases[] = {
      {Bytes({0x1b, 0x61, 0x01, 0x41}), {"ESC a 1", "text \"A\""}},
      {Bytes({0x1d, 0x4c, 0x10, 0x00}), {"GS L 16 0"}},
      {Bytes({0x1b, 0x69}), {"ESC i"}},
      {Bytes({0x1b, 0x74, 0x03, 0x41}), {"ESC t 3", "text \"A\""}},  // a table not known here
      {Bytes({0x09, 0x0c, 0x18}), {"HT", "FF", "CAN"}},
      {Bytes({0x1b, 0x21, 0x38, 0x1b, 0x45, 0x01, 0x1b, 0x2d, 0x02, 0x1d, 0x42, 0x01}),
       {"ESC ! 56", "ESC E 1", "ESC - 2", "GS B 1"}},
      {Bytes({0x1b, 0x20, 0x04, 0x1b, 0x33, 0x40, 0x1b, 0x32}), {"ESC SP 4", "ESC 3 64", "ESC 2"}},
      {Bytes({0x1b, 0x24, 0x2c, 0x01, 0x1b, 0x5c, 0xd8, 0xff}), {"ESC $ 44 1", "ESC \\ 216 255"}},
      // ESC * m nL nH: n columns of 1 byte (m 0, 1) or 3 (m 32, 33).
      {Bytes({0x1b, 0x2a, 0x00, 0x03, 0x00}) + dleEot + "A", {"ESC * 0 3 0 +3", "text \"A\""}},
      {Bytes({0x1b, 0x2a, 0x21, 0x02, 0x00}) + Repeated(3, '\x41') + dleEot + "B",
       {"ESC * 33 2 0 +6", "text \"B\""}},
      // GS k in both forms: data to NUL (m 0 to 6), or n bytes (m 65 to 79).
      {Bytes({0x1d, 0x6b, 0x02}) + "5901234123457" + '\0' + "A", {"GS k 2 +14", "text \"A\""}},
      {Bytes({0x1d, 0x6b, 0x49, 0x04, '{', 'B', 0x00, 0x01}) + "A", {"GS k 73 4 +4", "text \"A\""}},
      // GS ( k pL pH and GS ( L: pL + 256 pH bytes; GS 8 L: four length bytes.
      {Bytes({0x1d, 0x28, 0x6b, 0x07, 0x00, 0x31, 0x50, 0x30}) + "ABCD" + "E",
       {"GS ( k 7 0 49 80 +5", "text \"E\""}},
      {Bytes({0x1d, 0x28, 0x4c, 0x02, 0x00, 0x30, 0x32, 0x41}), {"GS ( L 2 0 48 50", "text \"A\""}},
      {Bytes({0x1d, 0x38, 0x4c, 0x03, 0x00, 0x00, 0x00, 0x30, 0x10, 0x04, 0x41}),
       {"GS 8 L 3 0 0 0 48 16 +1", "text \"A\""}},
      // ESC D: the stops to NUL, or to one not right of the one before.
      {Bytes({0x1b, 0x44, 0x08, 0x10, 0x00, 0x41}), {"ESC D 8 16 0", "text \"A\""}},
      {"\x1b"
       "D" +
           Bytes({1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                  18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}),
       {"ESC D 1 2 3 4 5 +27", "text \"!\""}},  // 32 stops at most
      {Bytes({0x1b, 0x44, 0x08, 0x10, 0x05}), {"ESC D 8 16", "unknown 05"}},
      {Bytes({0x1c, 0x70, 0x01, 0x30, 0x41}), {"FS p 1 48", "text \"A\""}},
      // GS Q 0 m xL xH yL yH: x columns of (y + 7) / 8 bytes.
      {Bytes({0x1d, 0x51, 0x30, 0x00, 0x02, 0x00, 0x09, 0x00}) + Repeated(4, '\x41') + "B",
       {"GS Q 0 0 2 0 9 0 +4", "text \"B\""}},
      {Bytes({0x1d, 0x76, 0x30, 0x00, 0x01, 0x00, 0x03, 0x00}) + dleEot + "A",
       {"raster 1x3", "text \"A\""}},
      {Bytes({0x1d, 0x72, 0x01, 0x1d, 0x49, 0x42, 0x1d, 0x61, 0xff}),
       {"GS r 1", "GS I 66", "GS a 255"}},
      {Bytes({0x10, 0x04, 0x07, 0x01, 0x10, 0x14, 0x01, 0x00, 0x05}),
       {"DLE EOT 7 1", "DLE DC4 1 0 5"}},
      {Bytes({0x1d, 0x56, 0x61, 0x05, 0x1d, 0x56, 0x68, 0x00}),
       {"cut full feed 5", "cut partial feed 0"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

// A header that asks for more than the stream holds waits for the rest; at
// the end of the stream it is one unknown piece, never text.
TEST(EscposDecoderTest, DataLongerThanTheStreamIsNotText) {
  const std::string headers[] = {
      Bytes({0x1b, 0x2a, 0x21, 0xff, 0xff}),
      Bytes({0x1d, 0x38, 0x4c, 0xff, 0xff, 0xff, 0xff}),
      Bytes({0x1c, 0x71, 0x02, 0xff, 0xff, 0xff, 0xff}),
      Bytes({0x1d, 0x6b, 0x04}) + "ABC",
  };
  for (const std::string& header : headers) {
    std::vector<Command> commands = DecodeAll(header + "TEXT");
    ASSERT_EQ(commands.size(), 1u) << ::testing::PrintToString(header);
    EXPECT_TRUE(std::holds_alternative<Unknown>(commands[0]));
  }
}

TEST(EscposDecoderTest, TextFormEscapesWhatCouldBreakALine) {
  EXPECT_EQ(Decode("a\"b\\c|d"), Lines{"text \"a\\\"b\\\\c\\x7cd\""});
  EXPECT_EQ(Decode(Bytes({0xc4, 0xe3, 0x7f, 0x20})), Lines{"text \"\\xc4\\xe3\\x7f \""})
      << "code-page bytes and DEL are text, written in hex";
  EXPECT_EQ(Decode(""), Lines{});
}

TEST(EscposDecoderTest, CommandsKeepTheirValues) {
  std::vector<Command> commands = DecodeAll(Bytes(
      {0x1d, 0x21, 0x21, 0x1d, 0x76, 0x30, 0x00, 0x02, 0x00, 0x02, 0x00, 0x80, 0x01, 0x00, 0xff}));
  ASSERT_EQ(commands.size(), 2u);
  const auto& size = std::get<CharacterSize>(commands[0]);
  EXPECT_EQ(size.widthFactor(), 3u);
  EXPECT_EQ(size.heightFactor(), 2u);
  const auto& image = std::get<RasterImage>(commands[1]);
  EXPECT_EQ(image.widthBytes, 2u);
  EXPECT_EQ(image.heightDots, 2u);
  EXPECT_EQ(image.bits, Bytes({0x80, 0x01, 0x00, 0xff}));
  EXPECT_TRUE(image.dot(0, 0));
  EXPECT_FALSE(image.dot(1, 0));
  EXPECT_TRUE(image.dot(15, 0));
  EXPECT_FALSE(image.dot(7, 1));
  EXPECT_TRUE(image.dot(8, 1));
  EXPECT_FALSE(image.dot(16, 0)) << "outside the image";
  EXPECT_FALSE(image.dot(0, 2));
  EXPECT_EQ(KindName(commands[1]), "raster");
}

// A receipt with every kind of command, a big image among them.
std::string Receipt() {
  std::string image = Bytes({0x1d, 0x76, 0x30, 0x00, 0x30, 0x00, 0x64, 0x00});
  for (int i = 0; i < 4800; ++i) image.push_back(static_cast<char>(i * 7));
  return "\x1b@" + Bytes({0x1b, 0x4e, 0x0a, 0x01}) + "\x10\x04\x02" + "\x1d!\x02" +
         "             TOTAL" + "\n\r\x1b@" + "Bread 1.20" + "\n\r" + image + "\x1bm\n" +
         Bytes({0x1b, 0x74, 0x13, 0xd5}) +
         Bytes({0x1b, 0x70, 0x00, 0xc8, 0xe8, 0x1b, 0x99, 0x1d, 0x56, 0x41, 0x05}) +
         Bytes({0x1b, 0x2a, 0x21, 0x02, 0x00, 0x10, 0x04, 0x02, 0x00, 0x00, 0x00}) +
         Bytes({0x1d, 0x28, 0x6b, 0x03, 0x00, 0x31, 0x51, 0x30}) + Bytes({0x1b, 0x44, 0x04, 0x00});
}

TEST(EscposDecoderTest, TheListIsTheSameHoweverTheStreamIsCut) {
  const std::string stream = Receipt();
  const std::vector<Command> whole = DecodeAll(stream);
  ASSERT_EQ(whole.size(), 22u);
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    Decoder decoder;
    std::vector<Command> commands;
    decoder.feed(std::string_view(stream).substr(0, cut), &commands);
    decoder.feed(std::string_view(stream).substr(cut), &commands);
    ASSERT_EQ(commands, whole) << "cut at " << cut;
    ASSERT_TRUE(decoder.pending().empty());
  }
  Decoder decoder;
  std::vector<Command> commands;
  for (char byte : stream) decoder.feed(std::string_view(&byte, 1), &commands);
  EXPECT_EQ(commands, whole) << "one byte a read";
}

TEST(EscposDecoderTest, AnUnfinishedCommandWaitsForTheRest) {
  Decoder decoder;
  std::vector<Command> commands;
  EXPECT_EQ(decoder.feed("AB\x1b", &commands), 1u);
  EXPECT_EQ(decoder.pending(), "\x1b");
  EXPECT_EQ(decoder.feed("p", &commands), 0u);
  EXPECT_EQ(decoder.pending(), "\x1bp");
  EXPECT_EQ(decoder.feed(Bytes({0x00, 0x32, 0x32, 0x43}), &commands), 2u);
  EXPECT_EQ(FormatCommands(commands), (Lines{"text \"AB\"", "pulse 0 50 50", "text \"C\""}));
  EXPECT_EQ(decoder.feed("DE", &commands), 0u) << "a text that goes on is no new command";
  EXPECT_EQ(FormatCommand(commands.back()), "text \"CDE\"");
  decoder.feed("\x1d", &commands);
  decoder.reset();
  EXPECT_TRUE(decoder.pending().empty());
  EXPECT_EQ(decoder.feed("!", &commands), 0u) << "after a reset '!' is text";
  EXPECT_EQ(FormatCommand(commands.back()), "text \"CDE!\"");
}

}  // namespace
}  // namespace kestrune::escpos
