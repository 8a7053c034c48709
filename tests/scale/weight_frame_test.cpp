// The weight frame from the board's lines, the decimal reading of its texts
// and the range judgement of each model group.
#include "scale/weight_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "scale/decimal_text.h"
#include "scale/frame_check.h"
#include "scale/scale_port.h"
#include "scale/weight_judge.h"

namespace kestrune {
namespace {

std::string StandardFrame(const char* line) {
  char frame[17] = {};
  frame[16] = '#';
  scale::BuildFromStandardLine(line, frame);
  EXPECT_EQ(frame[16], '#');  // the 17th byte is never written
  return std::string(frame, 16);
}

TEST(WeightFrame, FromStandardLine) {
  EXPECT_EQ(StandardFrame("WGT:101.235P00.500\r\n"), "101.2350P00.5000");
  EXPECT_EQ(StandardFrame("WGT:000.000P00.000\r\n"), "000.0000P00.0000");
}

TEST(WeightFrame, FromSLineComposesTheStatusDigit) {
  struct Case {
    const char* line;
    const char* frame;
  } cases[] = {
      {"ST@0+0000.000\r\n", "7000.000P00.0000"},  // stable, zero, tare
      {"S0@0+0000.000\r\n", "3000.000P00.0000"},  // stable, zero
      {"ST@0+0001.235\r\n", "5001.235P00.0000"},  // stable, tare
      {"S0@0+0001.235\r\n", "1001.235P00.0000"},  // stable
      {"STx0+0000.000\r\n", "4000.000P00.0000"},  // unstable, tare
      {"S0x0+0001.235\r\n", "0001.235P00.0000"},  // unstable
      {"S0@0-0001.235\r\n", "1-01.235P00.0000"},  // negative: sign, then positions 7..12
      {"S0@0+0010.000\r\n", "1010.000P00.0000"},  // a nonzero integer digit is not zero
  };
  for (const Case& c : cases) {
    char frame[16];
    scale::BuildFromSLine(c.line, frame);
    EXPECT_EQ(std::string(frame, 16), c.frame) << c.line;
  }
}

TEST(WeightFrame, TareCopyKeepsTheSixthByteAfterASpace) {
  char tare[7] = "abcdef";
  scale::CopyTareFromLine("WGT:101.235P 1.500\r\n", tare);
  EXPECT_STREQ(tare, "1.500f");
  scale::CopyTareFromLine("WGT:101.235P12.345\r\n", tare);
  EXPECT_STREQ(tare, "12.345");
}

// The line as the reader leaves it: its bytes over the reader's preset, so
// that a short line has the rest of the preset behind it.
std::string InReaderBuffer(const std::string& line, const char* preset) {
  std::string buffer(scale::kLineBufferSize, '\0');
  buffer.replace(0, std::strlen(preset), preset);
  buffer.replace(0, std::min(line.size(), scale::kNoDataMark + 1), line);
  buffer[scale::kNoDataMark + 1] = '\0';
  return buffer;
}

struct FrameCase {
  std::string line;
  bool whole;
};

TEST(FrameCheck, StandardFrames) {
  const FrameCase cases[] = {
      {"WGT:101.235P00.000\r\n", true},
      {"WGT:1 1.235P 0.500\r\n", true},  // a space before one integer digit
      {"WGT:1-0.010P00.000\r\n", true},  // negative
      {"WGT:1--O---P00.000\r\n", true},  // the overload indication
      {"WGT:3 0.000P-0.500\r\n", true},  // the tare has the weight's form
      {"W?#!701.235P00.000\r\n", true},  // positions 1 to 3 are not examined
      {"WGT:101.25P00.000\r\n", false},  // a digit lost
      {"WGT:101.2P00.000\r\n", false},   // two lost: the preset's tail must not fill them
      {"WGT:101.\x80"
       "35P00.000\r\n",
       false},                          // noise in place of a digit
      {"W\n", false},                   // never a zero weight
      {"WGT:101.235P00.000\n", false},  // the CR lost
      {"WGT:101.235P00.000\r\r\n", false},
      {"WGT:101.2355P00.000\r\n", false},  // a byte too many
      {"WGT:101.235P00.00\r\n", false},
      {"WGT:101.235X00.000\r\n", false},  // no "P"
      {"WGT:101,235P00.000\r\n", false},  // no point
      {"WGT:X01.235P00.000\r\n", false},  // status not a digit
      {"WGT:1AB.CDEP00.000\r\n", false},
      {"WGT:10-.235P00.000\r\n", false},  // a sign after a digit
      {"WGT:1 -.235P00.000\r\n", false},  // no digit before the point
      {"WGT:1  .235P00.000\r\n", false},
      {"WGT:101.2 5P00.000\r\n", false},
      {"WGT:101.235P--O---\r\n", true},
      {"WGT:101.235P123.45\r\n", true},  // a preset tare as the board took it
      {"WGT:101.235P12.3.4\r\n", false},
      {"WGT:101.235P1234.5\r\n", true},
      {"WGT:101.235P 12345\r\n", false},  // no point
      {"WGT:101.235P12-.45\r\n", false},
      {"WGT:1--O\x01--P00.000\r\n", false},
      {std::string("WGT:101.2\0005P00.000\r\n", 20), false},
      {std::string(32, '9'), false},  // a full buffer without a line feed
  };
  for (const FrameCase& c : cases) {
    std::string buffer = InReaderBuffer(c.line, "WGT:000.000P00.000\r\n");
    EXPECT_EQ(scale::IsWholeStandardFrame(buffer.data()), c.whole) << c.line;
  }
}

// Letters in a frame otherwise whole are text the weight-text models refuse
// themselves; a damage anywhere else, or a sign, is still no frame.
TEST(FrameCheck, TextWeights) {
  const FrameCase cases[] = {
      {"WGT:1AB.CDEP00.000\r\n", true},
      {"WGT:1 1.2X5P00.000\r\n", true},
      {"WGT:101.235P00.000\r\n", false},  // a number: a whole frame, not text
      {"WGT:1-B.CDEP00.000\r\n", false},  // signed: never judged as text
      {"WGT:1AB.CDP00.000\r\n", false},   // a byte lost
      {"WGT:1AB.\x80"
       "DEP00.000\r\n",
       false},
      {"WGT:1AB.CDEX00.000\r\n", false},
      {"WGT:1AB.CDEP0A.000\r\n", false},
  };
  for (const FrameCase& c : cases) {
    std::string buffer = InReaderBuffer(c.line, "WGT:000.000P00.000\r\n");
    EXPECT_EQ(scale::IsStandardFrameWithTextWeight(buffer.data()), c.whole) << c.line;
  }
}

TEST(FrameCheck, SFrames) {
  const FrameCase cases[] = {
      {"ST@0+0000.000\r\n", true},
      {"S0@0-0001.235\r\n", true},
      {"S0x0+0001.235\r\n", true},  // not stable
      {"S0@H 0  1.235\r\n", true},  // a space sign, spaces before the integer digit
      {"S0@E+\r999.999\r\n", true},
      {"S0@0+000.000\r\n", false},  // a digit lost
      {"S0@0+0001.23\r\n", false},
      {"S0@0+0001,235\r\n", false},
      {"S0@0\x80"
       "0001.235\r\n",
       false},  // the sign garbled: never a positive weight
      {"S\x01@0+0001.235\r\n", false},
      {"S0@0+000-1.235\r\n", false},  // the sign has its own place
      {"S0@0+0001.2\x83"
       "5\r\n",
       false},
      {"S0@0+0   .235\r\n", false},
      {"S\n", false},
      {"S0@0+0001.235\r\r\n", false},
  };
  for (const FrameCase& c : cases) {
    std::string buffer = InReaderBuffer(c.line, "S0@0+\r000.000\r\n");
    EXPECT_EQ(scale::IsWholeSFrame(buffer.data()), c.whole) << c.line;
  }
}

TEST(DecimalText, ReadsLikeTheCLibrary) {
  struct Case {
    const char* text;
    int64_t micros;
  } cases[] = {
      {"01.2350", 1235000}, {" 1.5000", 1500000},  {"-0.0100", -10000},   {"+3.1000", 3100000},
      {"AB.CDE0", 0},       {"15.0450", 15045000}, {"12x4567", 12000000}, {"", 0},
      {".5", 500000}};
  for (const Case& c : cases)
    EXPECT_EQ(scale::DecimalMicros(c.text, std::char_traits<char>::length(c.text)), c.micros)
        << c.text;
  EXPECT_FALSE(scale::UnsignedDecimalMicros("-0.0100", 7));
  EXPECT_FALSE(scale::UnsignedDecimalMicros("AB.CDE0", 7));
  EXPECT_EQ(*scale::UnsignedDecimalMicros(" 9.9990", 7), 9999000);
}

using scale::Judgement;
using scale::RangeGroup;

TEST(WeightJudge, ByModelGroup) {
  struct Case {
    RangeGroup group;
    const char* weight;  // six characters as the board sends them
    const char* tare;
    Judgement expected;
  } cases[] = {
      {RangeGroup::Gross15, "12.000", "03.100", Judgement::Over},
      {RangeGroup::Gross15, "10.045", "05.000", Judgement::InRange},  // exactly 15.045
      {RangeGroup::Gross15, "-0.500", "01.000", Judgement::Under},
      {RangeGroup::Gross15, "15.045", "00.000", Judgement::InRange},
      {RangeGroup::Gross15, "15.050", "00.000", Judgement::Over},
      {RangeGroup::Gross15, "15.039", "00.000", Judgement::InRange},  // judged by value
      {RangeGroup::Gross15, "14.999", "00.000", Judgement::InRange},
      {RangeGroup::Gross15, "25.000", "00.000", Judgement::Over},
      {RangeGroup::Gross15, "-0.005", "00.000", Judgement::Under},
      {RangeGroup::Gross15, " 1.235", "00.000", Judgement::InRange},
      {RangeGroup::Gross15, "AB.CDE", "00.000", Judgement::Over},
      {RangeGroup::Gross60, "30.000", "35.000", Judgement::Over},
      {RangeGroup::Gross60, "30.000", "30.000", Judgement::InRange},
      {RangeGroup::Gross60, "60.000", "00.000", Judgement::InRange},
      {RangeGroup::Gross60, "60.001", "00.000", Judgement::Over},
      {RangeGroup::Gross60, "42.500", "00.000", Judgement::InRange},
      {RangeGroup::Gross60, "-1.000", "00.000", Judgement::Under},
      {RangeGroup::WeightText, "--O---", "00.000", Judgement::Over},
      {RangeGroup::WeightText, "-0.010", "00.000", Judgement::Under},
      {RangeGroup::WeightText, "AB.CDE", "00.000", Judgement::Unusable},
      {RangeGroup::WeightText, "25.000", "00.000", Judgement::Unusable},
      {RangeGroup::WeightText, "15.039", "05.000", Judgement::InRange},  // tare not used
      {RangeGroup::WeightText, "99.999", "99.999", Judgement::Unusable},
  };
  for (const Case& c : cases) {
    std::string line = std::string("WGT:1") + c.weight + "P" + c.tare + "\r\n";
    char frame[16];
    scale::BuildFromStandardLine(line.c_str(), frame);
    EXPECT_EQ(scale::JudgeWeight(c.group, frame), c.expected)
        << static_cast<int>(c.group) << " " << c.weight << " " << c.tare;
  }
}

TEST(WeightJudge, SFrameRangeCode) {
  EXPECT_EQ(scale::JudgeSFrameRange('0'), Judgement::InRange);
  EXPECT_EQ(scale::JudgeSFrameRange('F'), Judgement::Under);
  EXPECT_EQ(scale::JudgeSFrameRange('H'), Judgement::Under);
  EXPECT_EQ(scale::JudgeSFrameRange('E'), Judgement::Over);
}

}  // namespace
}  // namespace kestrune
