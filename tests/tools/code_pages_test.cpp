// The printer's character tables: names, ESC t numbers, and characters and
// bytes both ways. (That they agree with Python's and .NET's code pages byte
// for byte is tests/examples/code_page_agreement_test.sh.)
#include "escpos/code_pages.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrune::escpos {
namespace {

TEST(CodePagesTest, NamesAndTableNumbers) {
  EXPECT_EQ(CodePageName(CodePage::kPc437), "PC437");
  EXPECT_EQ(CodePageName(CodePage::kPc858), "PC858");
  EXPECT_EQ(CodePageNamed("PC858"), CodePage::kPc858);
  EXPECT_EQ(CodePageNamed("pc437"), CodePage::kPc437);
  EXPECT_EQ(CodePageNamed("wpc1252"), CodePage::kWpc1252);
  for (const char* other : {"", "PC85", "PC8580", "cp858", "858", "PC860", "PC858 ", "CP1252"})
    EXPECT_EQ(CodePageNamed(other), std::nullopt) << other;
  EXPECT_EQ(CodePageList(), "PC437, PC850, PC852, PC858, PC866 or WPC1252");
  // ESC t n as printers number the tables.
  const std::pair<CodePage, uint8_t> numbers[] = {
      {CodePage::kPc437, 0},  {CodePage::kPc850, 2},  {CodePage::kWpc1252, 16},
      {CodePage::kPc866, 17}, {CodePage::kPc852, 18}, {CodePage::kPc858, 19},
  };
  for (auto [page, n] : numbers) {
    EXPECT_EQ(TableNumber(page), n) << CodePageName(page);
    EXPECT_EQ(CodePageOfTable(n), page) << unsigned(n);
  }
  for (uint8_t n : {1, 3, 4, 5, 15, 20, 255}) EXPECT_EQ(CodePageOfTable(n), std::nullopt) << n;
}

TEST(CodePagesTest, EveryByteIsItsCharactersOnlyCode) {
  for (CodePage page : kCodePages) {
    SCOPED_TRACE(std::string(CodePageName(page)));
    std::set<char32_t> seen;
    for (unsigned byte = 0; byte < 256; ++byte) {
      char32_t character = CharacterOf(page, static_cast<unsigned char>(byte));
      if (byte < 0x80) {
        EXPECT_EQ(character, byte) << "ASCII stays as it is";
      }
      EXPECT_TRUE(seen.insert(character).second) << "two bytes for U+" << unsigned(character);
      EXPECT_EQ(ByteOf(page, character), static_cast<unsigned char>(byte)) << byte;
    }
  }
}

TEST(CodePagesTest, TheCharactersOfAReceipt) {
  struct Case {
    char32_t character;
    std::optional<unsigned char> pc437;
    std::optional<unsigned char> pc858;
  };
  const Case cases[] = {
      {U'a', 'a', 'a'},        {U'\t', '\t', '\t'},     {U'\u00e9', 0x82, 0x82},  // é
      {U'\u00e8', 0x8a, 0x8a}, {U'\u00fc', 0x81, 0x81}, {U'\u00a3', 0x9c, 0x9c},  // è ü £
      {U'\u20ac', {}, 0xd5},   {U'\u0131', {}, {}},     {U'\u00d8', {}, 0x9d},    // € ı Ø
      {U'\u00a5', 0x9d, 0xbe}, {U'\u2591', 0xb0, 0xb0}, {U'\u4e2d', {}, {}},      // ¥ ░ 中
      {U'\u2302', {}, {}},     {U'\U0001F600', {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ByteOf(CodePage::kPc437, c.character), c.pc437) << unsigned(c.character);
    EXPECT_EQ(ByteOf(CodePage::kPc858, c.character), c.pc858) << unsigned(c.character);
  }
}

}  // namespace
}  // namespace kestrune::escpos
