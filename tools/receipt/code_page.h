#pragma once
// The character that the printer prints for a text byte, in the table it
// prints in (the tables themselves: escpos/code_pages.h).
#include "escpos/code_pages.h"

namespace kestrune::receipt {

// For a text byte (0x20 and above).
char32_t PrintedCharacter(escpos::CodePage page, unsigned char byte);

}  // namespace kestrune::receipt
