#include "bmp_bytes.h"

namespace kestrune::test {
namespace {

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

}  // namespace

std::string BmpFile(const BmpSpec& spec) {
  const uint32_t palette = spec.bitCount == 1 ? 8 : 0;
  const uint32_t offset = 14 + spec.infoSize + palette + spec.gap;
  std::string out;
  out += "BM";
  Put(out, offset + static_cast<uint32_t>(spec.pixels.size()), 4);
  Put(out, 0, 4);
  Put(out, offset, 4);
  Put(out, spec.infoSize, 4);
  Put(out, static_cast<uint32_t>(spec.width), 4);
  Put(out, static_cast<uint32_t>(spec.height), 4);
  Put(out, 1, 2);
  Put(out, spec.bitCount, 2);
  Put(out, spec.compression, 4);
  Put(out, static_cast<uint32_t>(spec.sizeImage < 0 ? spec.pixels.size() : spec.sizeImage), 4);
  Put(out, 2835, 4);
  Put(out, 2835, 4);
  Put(out, 0, 4);
  Put(out, 0, 4);
  out.append(spec.infoSize - 40, '\x11');  // colour masks, colour space
  if (palette != 0) {
    const std::string black("\0\0\0\0", 4);
    const std::string white("\xFF\xFF\xFF\0", 4);
    out += spec.lightFirst ? white + black : black + white;
  }
  out.append(spec.gap, '\x5A');
  return out + spec.pixels;
}

std::string Rows24(int32_t width, int32_t height,
                   const std::function<Pixel(int32_t, int32_t)>& colour) {
  std::string out;
  const int32_t padding = width % 4;
  for (int32_t y = height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < width; ++x) {
      const Pixel p = colour(x, y);
      out.push_back(static_cast<char>(p & 0xFF));
      out.push_back(static_cast<char>(p >> 8 & 0xFF));
      out.push_back(static_cast<char>(p >> 16 & 0xFF));
    }
    out.append(static_cast<std::size_t>(padding), '\xA5');
  }
  return out;
}

std::string Rows1(int32_t width, int32_t height, uint32_t rowBytes,
                  const std::function<bool(int32_t, int32_t)>& bit, bool fill) {
  std::string out;
  for (int32_t y = height - 1; y >= 0; --y) {
    std::string row(rowBytes, fill ? '\xFF' : '\0');
    for (int32_t x = 0; x < width; ++x) {
      auto& byte = reinterpret_cast<unsigned char&>(row[static_cast<std::size_t>(x / 8)]);
      const unsigned char mask = static_cast<unsigned char>(0x80 >> (x % 8));
      byte = static_cast<unsigned char>(bit(x, y) ? byte | mask : byte & ~mask);
    }
    out += row;
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace kestrune::test
