#include "config/xml_characters.h"

#include <cstdint>

namespace kestrune::config {
namespace {

// Char ::= #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF]
bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsSurrogate(uint32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

uint32_t Byte(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// Continuation bytes after a lead byte; 4 for a byte that cannot lead.
std::size_t ExtraBytes(uint32_t lead) {
  if (lead < 0x80) return 0;
  if (lead < 0xC0) return 4;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  return lead < 0xF8 ? 3 : 4;
}

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF.
bool Utf8Allowed(std::string_view bytes) {
  static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  for (std::size_t at = 0; at < bytes.size();) {
    const uint32_t lead = Byte(bytes, at);
    const std::size_t extra = ExtraBytes(lead);
    if (extra > 3 || bytes.size() - at <= extra) return false;
    uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (std::size_t i = 1; i <= extra; ++i) {
      const uint32_t next = Byte(bytes, at + i);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    if (c < kLeast[extra] || IsSurrogate(c) || !IsXmlChar(c)) return false;
    at += extra + 1;
  }
  return true;
}

uint32_t Unit(std::string_view bytes, std::size_t at, std::size_t width, bool bigEndian) {
  uint32_t unit = 0;
  for (std::size_t i = 0; i < width; ++i)
    unit = (unit << 8) | Byte(bytes, at + (bigEndian ? i : width - 1 - i));
  return unit;
}

bool Utf16Allowed(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return false;
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    uint32_t c = Unit(bytes, at, 2, bigEndian);
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (at + 4 > bytes.size()) return false;
      const uint32_t low = Unit(bytes, at + 2, 2, bigEndian);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    }
    if (IsSurrogate(c) || !IsXmlChar(c)) return false;
  }
  return true;
}

bool Utf32Allowed(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 4 != 0) return false;
  for (std::size_t at = 0; at < bytes.size(); at += 4)
    if (!IsXmlChar(Unit(bytes, at, 4, bigEndian))) return false;
  return true;
}

// Every byte is a character of its own.
bool Latin1Allowed(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at)
    if (!IsXmlChar(Byte(bytes, at))) return false;
  return true;
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

}  // namespace

bool CharactersAllowed(std::string_view bytes, pugi::xml_encoding encoding) {
  using namespace std::string_view_literals;
  switch (encoding) {
    case pugi::encoding_utf16_le:
      return StartsWith(bytes, "\xFF\xFE"sv) && Utf16Allowed(bytes, false);
    case pugi::encoding_utf16_be:
      return StartsWith(bytes, "\xFE\xFF"sv) && Utf16Allowed(bytes, true);
    case pugi::encoding_utf32_le:
      return StartsWith(bytes, "\xFF\xFE\0\0"sv) && Utf32Allowed(bytes, false);
    case pugi::encoding_utf32_be:
      return StartsWith(bytes, "\0\0\xFE\xFF"sv) && Utf32Allowed(bytes, true);
    case pugi::encoding_latin1:
      return Latin1Allowed(bytes);
    default:
      return Utf8Allowed(bytes);
  }
}

}  // namespace kestrune::config
