#include "scale/decimal_text.h"

#include "platform/hot_path.h"

namespace kestrune::scale {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Digits and one point from text[i]; false when there is no digit at all.
KESTRUNE_HOT_PATH bool ParseMagnitude(const char* text, std::size_t length, std::size_t i,
                                      int64_t* micros) {
  int64_t whole = 0, fraction = 0, scale = kMicro;
  bool digits = false;
  for (; i < length && IsDigit(text[i]); ++i, digits = true) whole = whole * 10 + (text[i] - '0');
  if (i < length && text[i] == '.') {
    for (++i; i < length && IsDigit(text[i]); ++i, digits = true) {
      if (scale > 1) {
        scale /= 10;
        fraction += (text[i] - '0') * scale;
      }
    }
  }
  *micros = whole * kMicro + fraction;
  return digits;
}

KESTRUNE_HOT_PATH std::size_t SkipSpaces(const char* text, std::size_t length) {
  std::size_t i = 0;
  while (i < length && IsSpace(text[i])) ++i;
  return i;
}

}  // namespace

KESTRUNE_HOT_PATH int64_t DecimalMicros(const char* text, std::size_t length) {
  std::size_t i = SkipSpaces(text, length);
  bool negative = i < length && text[i] == '-';
  if (i < length && (text[i] == '-' || text[i] == '+')) ++i;
  int64_t micros = 0;
  if (!ParseMagnitude(text, length, i, &micros)) return 0;
  return negative ? -micros : micros;
}

KESTRUNE_HOT_PATH std::optional<int64_t> UnsignedDecimalMicros(const char* text,
                                                               std::size_t length) {
  int64_t micros = 0;
  if (!ParseMagnitude(text, length, SkipSpaces(text, length), &micros)) return std::nullopt;
  return micros;
}

}  // namespace kestrune::scale
