#include "bitmap_reference.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrune::bench {
namespace {

uint32_t Le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void PutLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

bool ReferenceConvert(const char* source, const char* target) {
  FILE* in = std::fopen(source, "rb");
  std::remove(target);  // as the library does: no flush of a truncated file at close
  FILE* out = std::fopen(target, "wb");
  if (in == nullptr || out == nullptr) {
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    return false;
  }
  unsigned char head[54];
  if (std::fread(head, 1, 54, in) != 54) head[0] = 0;
  const int32_t w = static_cast<int32_t>(Le32(head + 18));
  const int32_t h = static_cast<int32_t>(Le32(head + 22));
  const int32_t r = (w + 31) / 32 * 4;
  PutLe32(head + 2, static_cast<uint32_t>(62 + r * h));
  PutLe32(head + 10, 62);
  PutLe32(head + 14, 40);
  PutLe32(head + 18, static_cast<uint32_t>(w % 8 == 0 ? w : w - 1));
  head[28] = 1;
  head[29] = 0;
  PutLe32(head + 34, static_cast<uint32_t>(r * h));
  PutLe32(head + 46, 0);
  const unsigned char palette[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
  std::fwrite(head, 1, 54, out);
  std::fwrite(palette, 1, 8, out);
  unsigned char* pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * 3 + 4));
  unsigned char* row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(r)));
  const int32_t skip = w % 8 == 0 ? -1 : (w % 8 == 7 ? w - 1 : w / 8 * 8);
  const size_t stride = static_cast<size_t>(w) * 3 + w % 4;
  bool whole = true;
  for (int32_t y = 0; y < h; ++y) {
    if (std::fread(pixels, 1, stride, in) != stride) {
      whole = false;
      break;
    }
    std::memset(row, 0xFF, static_cast<size_t>(r));
    int32_t bit = 0;
    for (int32_t x = 0; x < w; ++x) {
      if (x == skip) continue;
      const unsigned char* p = pixels + 3 * x;
      const int l = (77 * p[0] + 151 * p[1] + 28 * p[2]) >> 8;
      if (l < 128) row[bit / 8] &= static_cast<unsigned char>(~(0x80 >> (bit % 8)));
      ++bit;
    }
    std::fwrite(row, 1, static_cast<size_t>(r), out);
  }
  std::free(pixels);
  std::free(row);
  std::fclose(in);
  std::fclose(out);
  return whole;
}

bool ReferenceEncode(const char* path, std::vector<std::string>& blocks) {
  FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return false;
  unsigned char head[54];
  if (std::fread(head, 1, 54, in) != 54) {
    std::fclose(in);
    return false;
  }
  const uint32_t w = Le32(head + 18);
  const uint32_t h = Le32(head + 22);
  uint32_t s = Le32(head + 34);
  if (s == 0) s = (w + 31) / 32 * 4 * h;
  const uint32_t r = s / h;
  const uint32_t fullBlocks = h / 2303;
  const uint32_t rest = h % 2303;
  unsigned char* full = static_cast<unsigned char*>(std::calloc(8 + 2303 * r, 1));
  unsigned char* last = static_cast<unsigned char*>(std::calloc(8 + rest * r, 1));
  unsigned char* raw = static_cast<unsigned char*>(std::calloc(s + 10, 1));
  unsigned char* rows = static_cast<unsigned char*>(std::calloc(s + 10, 1));
  unsigned char palette[8];
  const bool whole = std::fread(palette, 1, 8, in) == 8 && std::fread(raw, 1, s, in) == s;
  std::fclose(in);
  if (!whole) {
    std::free(full);
    std::free(last);
    std::free(raw);
    std::free(rows);
    return false;
  }
  const uint32_t groupEnd = (w + 31) / 32 * 32;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t bit = w; bit < groupEnd; ++bit)
      raw[y * r + bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
  for (uint32_t i = 0; i < h; ++i)
    for (uint32_t j = 0; j < r; ++j)
      rows[i * r + j] = static_cast<unsigned char>(~raw[(h - 1 - i) * r + j]);
  const unsigned char* next = rows;
  auto store = [&](unsigned char* buffer, uint32_t count) {
    const unsigned char header[8] = {0x1D,
                                     0x76,
                                     0x30,
                                     0,
                                     static_cast<unsigned char>(r),
                                     static_cast<unsigned char>(r >> 8),
                                     static_cast<unsigned char>(count),
                                     static_cast<unsigned char>(count >> 8)};
    std::memcpy(buffer, header, 8);
    std::memcpy(buffer + 8, next, static_cast<size_t>(count) * r);
    next += static_cast<size_t>(count) * r;
    const size_t length = 8 + static_cast<size_t>(count) * r;
    blocks.emplace_back(reinterpret_cast<const char*>(buffer), length);  // the ring's own copy
    std::memset(buffer, 0, length);
  };
  for (uint32_t b = 0; b < fullBlocks; ++b) store(full, 2303);
  store(last, rest);
  std::free(full);
  std::free(last);
  std::free(raw);
  std::free(rows);
  return true;
}

}  // namespace kestrune::bench
