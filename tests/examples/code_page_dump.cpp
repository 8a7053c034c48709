// Prints the printer's character tables as the kestrune tool uses them, for
// code_page_agreement_test.sh to compare with Python's and the C# example's:
// per table, the character of each byte, then the bytes of the tool's
// encoding of every character up to U+FFFF (surrogates left out) and U+1F600.
// Only the tables named as arguments, when there are any.
#include <cstdio>
#include <string>

#include "cli/text_encoding.h"
#include "escpos/code_pages.h"

namespace {

void Utf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xc0 | c >> 6);
    *out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xe0 | c >> 12);
    *out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    *out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    *out += static_cast<char>(0xf0 | c >> 18);
    *out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
    *out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    *out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestrune;
  std::string text;
  for (char32_t c = 0; c < 0x10000; ++c)
    if (c < 0xd800 || c > 0xdfff) Utf8(c, &text);
  Utf8(0x1f600, &text);
  for (escpos::CodePage page : escpos::kCodePages) {
    bool named = argc == 1;
    for (int i = 1; i < argc; ++i) named = named || escpos::CodePageName(page) == argv[i];
    if (!named) continue;
    std::printf("%s decode", std::string(escpos::CodePageName(page)).c_str());
    for (unsigned byte = 0; byte < 256; ++byte)
      std::printf(" %04X", static_cast<unsigned>(escpos::CharacterOf(page, byte)));
    std::printf("\n%s encode ", std::string(escpos::CodePageName(page)).c_str());
    cli::MissingCharacters missing;
    for (unsigned char byte : cli::EncodeForPrinter(text, page, &missing))
      std::printf("%02X", byte);
    std::printf("\n");
  }
  return 0;
}
