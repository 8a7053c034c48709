#include "config/xml_characters.h"

#include <cstdint>

namespace kestrune::config {
namespace {

bool Allowed(uint32_t c) {
  return c >= 0x20 || c == 0x9 || c == 0xA || c == 0xD;
}

// Code units of `width` bytes; a control character is below 0x20, so for UTF-8
// and Latin-1 the single bytes are enough, and UTF-16 surrogates pass as they are.
bool UnitsAllowed(std::string_view bytes, std::size_t width, bool bigEndian) {
  for (std::size_t at = 0; at + width <= bytes.size(); at += width) {
    uint32_t unit = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : width - 1 - i)]);
      unit = (unit << 8) | byte;
    }
    if (!Allowed(unit)) return false;
  }
  return true;
}

}  // namespace

bool CharactersAllowed(std::string_view bytes, pugi::xml_encoding encoding) {
  switch (encoding) {
    case pugi::encoding_utf16_le:
      return UnitsAllowed(bytes, 2, false);
    case pugi::encoding_utf16_be:
      return UnitsAllowed(bytes, 2, true);
    case pugi::encoding_utf32_le:
      return UnitsAllowed(bytes, 4, false);
    case pugi::encoding_utf32_be:
      return UnitsAllowed(bytes, 4, true);
    default:  // UTF-8 and Latin-1
      return UnitsAllowed(bytes, 1, false);
  }
}

}  // namespace kestrune::config
