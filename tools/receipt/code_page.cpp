#include "receipt/code_page.h"

namespace kestrune::receipt {

char32_t PrintedCharacter(escpos::CodePage page, unsigned char byte) {
  if (byte == 0x7f) return 0x2302;  // the house sign, in both tables' glyph sets
  return escpos::CharacterOf(page, byte);
}

}  // namespace kestrune::receipt
