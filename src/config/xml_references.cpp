#include "config/xml_references.h"

#include <cstdint>

namespace kestrune::config {
namespace {

bool AllowedCharacter(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#65" or "#x41", without "&" and ";".
bool CharacterReferenceValid(std::string_view digits) {
  int base = 10;
  if (!digits.empty() && digits.front() == 'x') {
    base = 16;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return false;
  uint32_t value = 0;
  for (char c : digits) {
    int digit = DigitValue(c, base);
    if (digit < 0) return false;
    value = value * base + digit;
    if (value > 0x10FFFF) return false;  // also stops overflow
  }
  return AllowedCharacter(value);
}

bool ReferenceValid(std::string_view name) {
  if (!name.empty() && name.front() == '#') return CharacterReferenceValid(name.substr(1));
  return name == "amp" || name == "lt" || name == "gt" || name == "apos" || name == "quot";
}

}  // namespace

bool ReferencesWellFormed(std::string_view raw) {
  for (std::size_t at = raw.find('&'); at != std::string_view::npos; at = raw.find('&', at + 1)) {
    std::size_t end = raw.find(';', at + 1);
    if (end == std::string_view::npos || !ReferenceValid(raw.substr(at + 1, end - at - 1)))
      return false;
  }
  return true;
}

}  // namespace kestrune::config
