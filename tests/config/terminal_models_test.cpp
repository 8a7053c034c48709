#include "config/terminal_models.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace kestrune::test {
namespace {

using namespace config;

// What each model's row must say; the unknown-model row has code "".
struct ExpectedRow {
  const char* code;
  BoardFrames frames;
  RangeGroup range;
  bool scaleCommands, presetTare;
  ClearTareBy clearTare;
  DrawerWiring drawer;
  PrinterFamily printer;
  int centreWidth, centreWidth58;
  bool pacedAnyWidth, paced58, paced80;
};

using enum BoardFrames;
using enum RangeGroup;
using enum ClearTareBy;
using enum DrawerWiring;
using enum PrinterFamily;

// clang-format off
constexpr ExpectedRow kRows[] = {
  {"KA1", Standard, WeightText, true,  false, Tare,       Printer,    Ka,    32, 32, true,  false, false},
  {"KA2", Standard, WeightText, true,  false, Tare,       Printer,    Ka,    32, 32, false, false, false},
  {"KB1", Standard, WeightText, true,  false, Tare,       ScaleBoard, Other, 42, 42, false, false, false},
  {"KC1", Standard, Gross15,    true,  true,  PresetTare, Printer,    Kc,    42, 32, false, true,  true},
  {"KC2", Standard, Gross15,    true,  true,  PresetTare, Printer,    Kc,    42, 32, false, false, false},
  {"KD1", Standard, Gross15,    true,  true,  Tare,       Printer,    Other, 32, 32, false, false, false},
  {"KE1", Standard, Gross15,    true,  true,  PresetTare, None,       Other, 0,  0,  false, false, false},
  {"KF1", Standard, Gross60,    true,  true,  Tare,       None,       Other, 0,  0,  false, false, false},
  {"KG1", SFrames,  SFrame,     false, false, Tare,       None,       Other, 0,  0,  false, false, false},
};
constexpr ExpectedRow kUnknown =
  {"",    Standard, WeightText, true,  false, Tare,       None,       Other, 0,  0,  false, false, false};
// clang-format on

void ExpectRow(const TerminalModel& row, const ExpectedRow& expected) {
  EXPECT_STREQ(row.code, expected.code);
  EXPECT_EQ(row.frames, expected.frames);
  EXPECT_EQ(row.rangeGroup, expected.range);
  EXPECT_EQ(row.scaleCommands, expected.scaleCommands);
  EXPECT_EQ(row.presetTare, expected.presetTare);
  EXPECT_EQ(row.clearTare, expected.clearTare);
  EXPECT_EQ(row.drawer, expected.drawer);
  EXPECT_EQ(row.printer, expected.printer);
  EXPECT_EQ(row.centreWidth, expected.centreWidth);
  EXPECT_EQ(row.centreWidth58, expected.centreWidth58);
  EXPECT_EQ(row.pacingAnyWidth != nullptr, expected.pacedAnyWidth);
  EXPECT_EQ(row.pacing58 != nullptr, expected.paced58);
  EXPECT_EQ(row.pacing80 != nullptr, expected.paced80);
}

TEST(TerminalModels, EveryModelCodeFindsItsOwnRow) {
  for (const ExpectedRow& expected : kRows) {
    SCOPED_TRACE(expected.code);
    ExpectRow(TerminalModelFor(expected.code), expected);
  }
}

TEST(TerminalModels, TheTableHoldsExactlyTheNineModels) {
  std::set<std::string> codes;
  for (const TerminalModel& row : KnownTerminalModels()) codes.insert(row.code);
  std::set<std::string> expected;
  for (const ExpectedRow& row : kRows) expected.insert(row.code);
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(KnownTerminalModels().size(), std::size(kRows));
}

TEST(TerminalModels, AnyOtherTextTakesTheUnknownRow) {
  using namespace std::string_view_literals;
  for (std::string_view text : {"kc1"sv, "Kc1"sv, "KC1 "sv, " KC1"sv, ""sv, "KC"sv, "KC12"sv,
                                "KC1\0"sv, "kg1"sv, "KH1"sv}) {
    SCOPED_TRACE(std::string(text));
    ExpectRow(TerminalModelFor(text), kUnknown);
  }
}

}  // namespace
}  // namespace kestrune::test
