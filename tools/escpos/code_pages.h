#pragma once
// The printer's character tables: which character each text byte prints. One
// definition for everything that turns text into a printer's bytes (the
// technician's tool) or bytes into characters (the receipt pictures).
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune::escpos {

// The tables known here. A printer prints in the one its settings name
// (PC437 unless set otherwise) until ESC t n selects another; ESC @ brings
// back its own.
enum class CodePage : uint8_t {
  kPc437,  // the printers' default: accented letters, box drawing, no euro sign
  kPc858,  // Western European (PC850 with the euro sign at 0xD5)
};

constexpr CodePage kCodePages[] = {CodePage::kPc437, CodePage::kPc858};

// "PC437", "PC858".
std::string_view CodePageName(CodePage page);
// The table of a name, letter case aside ("pc858" too); none for another name.
std::optional<CodePage> CodePageNamed(std::string_view name);
// The n of ESC t n that selects the table (0 and 19), and the table that an
// n selects; none for a table not known here.
uint8_t TableNumber(CodePage page);
std::optional<CodePage> CodePageOfTable(uint8_t n);

// The Unicode character of a byte; bytes below 0x80 are ASCII in every table.
char32_t CharacterOf(CodePage page, unsigned char byte);
// The byte of a character; none when the table has no code for it.
std::optional<unsigned char> ByteOf(CodePage page, char32_t character);

}  // namespace kestrune::escpos
