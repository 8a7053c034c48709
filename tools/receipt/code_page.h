#pragma once
// The characters of the printer's code page: ESC/POS printers start in PC437.
namespace kestrune::receipt {

// The Unicode character that the printer prints for a text byte (0x20 and above).
char32_t CodePage437(unsigned char byte);

}  // namespace kestrune::receipt
