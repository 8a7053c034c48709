#pragma once
// Text as the printer takes it: the library sends a text's bytes unchanged,
// and the printer prints each byte from its character table, so Unicode text
// is turned into that table's bytes here.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "escpos/code_pages.h"

namespace kestrune::cli {

// What had no code in the table, over all the texts encoded with it.
struct MissingCharacters {
  std::vector<char32_t> distinct;  // in the order they came
  size_t count = 0;
};

// UTF-8 text in the table's bytes; a character that the table has no code
// for, or a byte that is not UTF-8 (taken as U+FFFD), becomes '?' and is
// noted in *missing. Plain ASCII stays byte for byte.
std::string EncodeForPrinter(std::string_view utf8, escpos::CodePage page,
                             MissingCharacters* missing);

// The printer's table: the --code-page value, else KESTRUNE_CODE_PAGE, else
// PC437. None, with *error, for a name that is no table.
std::optional<escpos::CodePage> PrinterCodePage(const std::string& option, std::string* error);

// "PC437 has no code for U+20AC: printed as "?" ..." (ASCII only, for any console).
std::string MissingWarning(escpos::CodePage page, const MissingCharacters& missing);

}  // namespace kestrune::cli
