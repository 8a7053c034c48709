/*
 * Turns a symbol's bytes into text in two ways. The printed line keeps one character for each byte
 * and blanks controls, while the transcript walks the bytes with Utf8Length and escapes what
 * cannot be shown, so that no byte is lost.
 */
#include "symbols/symbol_text.h"

#include <cstdio>

namespace kestrune::symbols {
namespace {

// The length of the UTF-8 character at bytes[i], 0 when none starts there.
size_t Utf8Length(const std::string& bytes, size_t i) {
  // Held unsigned, since a plain char may be signed and a lead of 0x80 or more would then compare
  // as negative.
  unsigned char lead = bytes[i];
  size_t length = lead < 0x80                    ? 1
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  // A sequence cut off by the end of the string counts as no character, which also keeps the loop
  // below inside bytes.
  if (length == 0 || i + length > bytes.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string HumanReadable(SymbolKind kind, const std::string& characters,
                          const std::string& zint_text) {
  switch (kind) {
    case SymbolKind::kUpcA:
    case SymbolKind::kUpcE:
    case SymbolKind::kEan13:
    case SymbolKind::kEan8:
      return zint_text;
    case SymbolKind::kCode39:
      return "*" + characters + "*";
    default:
      break;
  }
  std::string text = characters;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return text;
}

std::string TranscriptText(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size();) {
    size_t length = Utf8Length(bytes, i);
    unsigned char byte = bytes[i];
    // Just one byte is consumed here, so reading resumes at the very next one: E2 82 41 comes out
    // as \xE2\x82A.
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
      ++i;
      continue;
    }
    text.append(bytes, i, length);
    i += length;
  }
  return text;
}

const char* SymbolKindName(SymbolKind kind) {
  switch (kind) {
    case SymbolKind::kUpcA:
      return "UPC-A";
    case SymbolKind::kUpcE:
      return "UPC-E";
    case SymbolKind::kEan13:
      return "EAN-13";
    case SymbolKind::kEan8:
      return "EAN-8";
    case SymbolKind::kCode39:
      return "CODE39";
    case SymbolKind::kItf:
      return "ITF";
    case SymbolKind::kCodabar:
      return "CODABAR";
    case SymbolKind::kCode93:
      return "CODE93";
    case SymbolKind::kCode128:
      return "CODE128";
    case SymbolKind::kQrCode:
      return "QR";
    case SymbolKind::kPdf417:
      return "PDF417";
  }
  // Reached only by a value outside the enumerators.
  return "symbol";
}

}  // namespace kestrune::symbols
