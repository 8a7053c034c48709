#pragma once
// The printer's character tables: which character each text byte prints. One
// definition for everything that turns text into a printer's bytes (the
// technician's tool) or bytes into characters (the receipt pictures).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::escpos {

// The tables known here. A printer prints in the one its settings name
// (PC437 unless set otherwise) until ESC t n selects another; ESC @ brings
// back its own.
enum class CodePage : uint8_t {
  kPc437,    // the printers' default: accented letters, box drawing, no euro sign
  kPc858,    // Western European (PC850 with the euro sign at 0xD5)
  kPc850,    // Western European, without the euro sign
  kPc852,    // Central European (Latin 2)
  kPc866,    // Cyrillic
  kWpc1252,  // Windows' Western European, the euro sign at 0x80
};

constexpr CodePage kCodePages[] = {CodePage::kPc437, CodePage::kPc850, CodePage::kPc852,
                                   CodePage::kPc858, CodePage::kPc866, CodePage::kWpc1252};

// "PC437", "PC850", "PC852", "PC858", "PC866", "WPC1252".
std::string_view CodePageName(CodePage page);
// The names of every table, for messages: "PC437, PC850, ... or WPC1252".
std::string CodePageList();
// The table of a name, letter case aside ("pc858" too); none for another name.
std::optional<CodePage> CodePageNamed(std::string_view name);
// The n of ESC t n that selects the table, as printers number them (PC437 0,
// PC850 2, WPC1252 16, PC866 17, PC852 18, PC858 19), and the table that an n
// selects; none for a table not known here.
uint8_t TableNumber(CodePage page);
std::optional<CodePage> CodePageOfTable(uint8_t n);

// The Unicode character of a byte; bytes below 0x80 are ASCII in every table.
char32_t CharacterOf(CodePage page, unsigned char byte);
// The byte of a character; none when the table has no code for it.
std::optional<unsigned char> ByteOf(CodePage page, char32_t character);

}  // namespace kestrune::escpos
