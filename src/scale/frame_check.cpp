#include "scale/frame_check.h"

#include <cstring>

#include "platform/hot_path.h"
#include "scale/scale_port.h"

namespace kestrune::scale {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsPrintable(char c) {
  return c >= ' ' && c <= '~';
}

// The line in the reader's buffer ends at its first line feed; what follows is
// the preset that a shorter line left in place, and must not count.
KESTRUNE_HOT_PATH bool EndsAt(const char* line, std::size_t length) {
  const void* feed = std::memchr(line, '\n', kNoDataMark + 1);
  return feed == line + length - 1 && line[length - 2] == '\r';
}

// Integer places: spaces, then at most one "-", then digits to the point; at
// least the place before the point is a digit.
KESTRUNE_HOT_PATH bool IsIntegerPlaces(const char* text, std::size_t places) {
  std::size_t i = 0;
  while (i < places && text[i] == ' ') ++i;
  if (i < places && text[i] == '-') ++i;
  if (i == places) return false;
  for (; i < places; ++i)
    if (!IsDigit(text[i])) return false;
  return true;
}

KESTRUNE_HOT_PATH bool IsDecimalText(const char* text, std::size_t places, bool signedText) {
  if (!IsIntegerPlaces(text, places)) return false;
  if (!signedText && std::memchr(text, '-', places) != nullptr) return false;
  return text[places] == '.' && IsDigit(text[places + 1]) && IsDigit(text[places + 2]) &&
         IsDigit(text[places + 3]);
}

KESTRUNE_HOT_PATH bool IsOverloadText(const char* text) {
  return text[0] == '-' && text[1] == '-' && text[2] == 'O' && IsPrintable(text[3]) &&
         IsPrintable(text[4]) && IsPrintable(text[5]);
}

KESTRUNE_HOT_PATH bool IsWeightText(const char* text) {
  return IsOverloadText(text) || IsDecimalText(text, 2, true);
}

// A preset tare may put its point elsewhere ("123.45"), and the board shows
// the text it took: spaces, at most one "-", then digits with one point.
KESTRUNE_HOT_PATH bool IsTareText(const char* text) {
  if (IsWeightText(text)) return true;
  std::size_t i = 0;
  while (i < 6 && text[i] == ' ') ++i;
  if (i < 6 && text[i] == '-') ++i;
  int points = 0, digits = 0;
  for (; i < 6; ++i) {
    if (text[i] == '.')
      ++points;
    else if (IsDigit(text[i]))
      ++digits;
    else
      return false;
  }
  return points == 1 && digits > 0;
}

}  // namespace

KESTRUNE_HOT_PATH bool IsWholeStandardFrame(const char* line) {
  return line[0] == 'W' && EndsAt(line, kStandardFrameLength) && IsDigit(line[4]) &&
         IsWeightText(line + 5) && line[11] == 'P' && IsTareText(line + 12);
}

bool IsStandardFrameWithTextWeight(const char* line) {
  if (line[0] != 'W' || !EndsAt(line, kStandardFrameLength) || !IsDigit(line[4])) return false;
  const char* weight = line + 5;
  for (int i = 0; i < 6; ++i)
    if (!IsPrintable(weight[i])) return false;
  return weight[0] != '-' && !IsWeightText(weight) && line[11] == 'P' && IsTareText(line + 12);
}

bool IsWholeSFrame(const char* line) {
  char sign = line[4];
  return line[0] == 'S' && EndsAt(line, kSFrameLength) && IsPrintable(line[1]) &&
         IsPrintable(line[2]) && IsPrintable(line[3]) &&
         (sign == '+' || sign == '-' || sign == ' ') && IsDecimalText(line + 6, 3, false);
}

}  // namespace kestrune::scale
