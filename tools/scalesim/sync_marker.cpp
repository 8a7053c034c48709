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

enum class Match { None, Partial, Whole };

// Whether `text` (which starts with a NUL) begins with a marker.
Match MatchMarker(std::string_view text, uint32_t* token) {
  for (std::size_t i = 0; i < text.size() && i < kSyncMarkerSize; ++i)
    if (!FitsMarkerAt(i, text[i])) return Match::None;
  if (text.size() < kSyncMarkerSize) return Match::Partial;
  uint32_t value = 0;
  for (std::size_t i = 5; i < 13; ++i)
    value = value * 16 + static_cast<uint32_t>(HexValue(text[i]));
  *token = value;
  return Match::Whole;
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
    Match match = MatchMarker(std::string_view(input).substr(nul), &token);
    if (match == Match::Partial) {
      held_ = input.substr(nul);
      break;
    }
    if (match == Match::Whole) {
      *seen = token;
      i = nul + kSyncMarkerSize;
    } else {
      out.push_back('\0');
      i = nul + 1;
    }
  }
  return out;
}

}  // namespace kestrune::scalesim
