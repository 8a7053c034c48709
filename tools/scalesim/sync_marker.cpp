#include "scalesim/sync_marker.h"

namespace kestrune::scalesim {
namespace {

constexpr char kDigits[] = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool FitsMarkerAt(std::size_t position, char c) {
  if (position == 0 || position == kSyncMarkerSize - 1) return c == '\0';
  if (position < 5) return c == "SYNC"[position - 1];
  return HexValue(c) >= 0;
}

// How many leading bytes of `text` (which starts with a NUL) fit a marker;
// *token is set when all of one is there.
std::size_t MatchMarker(std::string_view text, uint32_t* token) {
  std::size_t fit = 0;
  while (fit < text.size() && fit < kSyncMarkerSize && FitsMarkerAt(fit, text[fit])) ++fit;
  if (fit == kSyncMarkerSize) {
    uint32_t value = 0;
    for (std::size_t i = 5; i < 13; ++i)
      value = value * 16 + static_cast<uint32_t>(HexValue(text[i]));
    *token = value;
  }
  return fit;
}

}  // namespace

std::string SyncMarker(uint32_t token) {
  std::string marker("\0SYNC", 5);
  for (int shift = 28; shift >= 0; shift -= 4) marker.push_back(kDigits[(token >> shift) & 15]);
  marker.push_back('\0');
  return marker;
}

std::string SyncMarkerFilter::take(std::string_view bytes, uint32_t* seen) {
  std::string input = held_;
  input.append(bytes);
  held_.clear();
  std::string out;
  for (std::size_t i = 0; i < input.size();) {
    std::size_t nul = input.find('\0', i);
    if (nul == std::string::npos) {
      out.append(input, i);
      break;
    }
    out.append(input, i, nul - i);
    uint32_t token = 0;
    std::size_t fit = MatchMarker(std::string_view(input).substr(nul), &token);
    if (fit == kSyncMarkerSize) {
      *seen = token;
      i = nul + fit;
    } else if (nul + fit == input.size()) {
      held_ = input.substr(nul);  // the next read tells
      break;
    } else {
      out.push_back('\0');  // a NUL of the library's own
      i = nul + 1;
    }
  }
  return out;
}

}  // namespace kestrune::scalesim
