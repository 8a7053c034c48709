#include "scalesim/frames.h"

#include <cctype>

namespace kestrune::scalesim {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string WeightFrame(const BoardSettings& s) {
  if (s.kind == FrameKind::S) {
    return std::string{'S', s.tareFlag, s.stable, s.range, s.sign, '0'} + s.sWeight + "\r\n";
  }
  return "WGT:" + std::string(1, s.status) + s.weight + "P" + s.tare + "\r\n";
}

std::string NoiseBytes(std::minstd_rand& random) {
  std::string noise;
  std::uniform_int_distribution<int> byte(0, 255);
  while (noise.size() < 32) {
    char c = static_cast<char>(byte(random));
    if (c != 'W' && c != 'R' && c != 'S' && c != '\n') noise.push_back(c);
  }
  return noise;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    text.push_back(kDigits[c >> 4]);
    text.push_back(kDigits[c & 15]);
  }
  return text;
}

bool FromHex(std::string_view text, std::string* bytes) {
  bytes->clear();
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) return false;
    int high = HexValue(text[i]);
    int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return true;
}

}  // namespace kestrune::scalesim
