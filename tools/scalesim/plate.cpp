#include "scalesim/plate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kestrune::scalesim {
namespace {

constexpr int64_t kMaxFieldGrams = 99999;  // "99.999", the widest W field
constexpr int64_t kMinFieldGrams = -9999;  // "-9.999"
constexpr char kOverload[] = "--O---";     // the board's indication of a weight off its scale
constexpr size_t kMaxIntegerDigits = 6;    // beyond the board's capacity anyway

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "-"? digits ("." digits)?, at least one digit; the first three decimals count.
bool ParseNumber(std::string_view text, int64_t* grams) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view decimals = point == std::string_view::npos ? "" : text.substr(point + 1);
  if (whole.empty() && decimals.empty()) return false;
  if (whole.size() > kMaxIntegerDigits) return false;
  int64_t value = 0;
  for (char c : whole) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  for (size_t i = 0; i < decimals.size(); ++i) {
    if (!IsDigit(decimals[i])) return false;
    if (i < 3) value = value * 10 + (decimals[i] - '0');
  }
  for (size_t i = decimals.size(); i < 3; ++i) value *= 10;
  *grams = negative ? -value : value;
  return true;
}

std::string Printed(const char* format, long long a, long long b) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Six characters: "01.235", "-0.010", or the overload indication.
std::string WField(int64_t grams) {
  if (grams > kMaxFieldGrams || grams < kMinFieldGrams) return kOverload;
  if (grams < 0) return Printed("-%lld.%03lld", -grams / 1000, -grams % 1000);
  return Printed("%02lld.%03lld", grams / 1000, grams % 1000);
}

}  // namespace

bool ParseGrams(std::string_view text, int64_t* grams) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  return ParseNumber(text, grams);
}

bool ParseKilograms(std::string_view text, int64_t* grams) {
  std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
  size_t point = digits.find('.');
  bool decimalsFit = point == std::string_view::npos || digits.size() - point - 1 <= 3;
  return point != 0 && !digits.empty() && decimalsFit && ParseNumber(text, grams);
}

std::string KilogramText(int64_t grams) {
  int64_t size = std::llabs(grams);
  std::string text = Printed("%lld.%03lld", size / 1000, size % 1000);
  if (grams < 0) text.insert(0, 1, '-');
  return text;
}

void ShowPlate(BoardSettings* s) {
  int64_t net = s->plate.load - s->plate.zero - s->plate.tare;
  int64_t size = std::llabs(net);
  s->weight = WField(net);
  s->tare = WField(s->plate.tare);
  s->sWeight = Printed("%03lld.%03lld", std::min(size, kMaxLoadGrams) / 1000,
                       std::min(size, kMaxLoadGrams) % 1000);
  s->sign = net < 0 ? '-' : '+';
  s->range = size > kMaxLoadGrams ? 'E' : net < 0 ? 'F' : '0';  // over, under, in range
  s->tareFlag = s->plate.tare != 0 ? 'T' : '0';
}

void TakeWeightField(BoardSettings* s) {
  int64_t gross = 0;
  bool sFrame = s->kind == FrameKind::S;
  if (!ParseGrams(sFrame ? s->sWeight : s->weight, &gross)) return;
  if (sFrame && s->sign == '-') gross = -gross;
  s->plate.load = s->plate.zero + gross;
}

void TakeTareField(BoardSettings* s) {
  int64_t tare = 0;
  if (ParseGrams(s->tare, &tare)) s->plate.tare = tare;
}

void Zero(BoardSettings* s) {
  s->plate.zero = s->plate.load;
  ShowPlate(s);
}

void Tare(BoardSettings* s) {
  s->plate.tare = s->plate.load - s->plate.zero;
  ShowPlate(s);
}

bool PresetTare(BoardSettings* s, std::string_view text) {
  int64_t tare = 0;
  if (!ParseGrams(text, &tare)) return false;
  s->plate.tare = tare;
  ShowPlate(s);
  s->tare = std::string(text);  // the board reports the text it took
  return true;
}

}  // namespace kestrune::scalesim
