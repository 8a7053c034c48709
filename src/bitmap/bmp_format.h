#pragma once
// The BMP file layouts, read and written here and nowhere else: the 14-byte
// file header, the 40-byte info header (or the longer ones tools write, of
// which the first 40 bytes are the same), little-endian as stored; and the
// checks that a file must pass before its pixels are used.
#include <cstddef>
#include <cstdint>

#include "bitmap/image_refusal.h"

namespace kestrune::bitmap {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;  // 54
constexpr std::size_t kMonoPaletteSize = 8;
constexpr std::size_t kMonoPixelOffset = kHeadersSize + kMonoPaletteSize;  // 62

// Bounds on what is printed: a receipt printer is at most a few thousand dots
// wide, and no coupon is metres long.
constexpr int32_t kMaxWidth = 4096;
constexpr int32_t kMaxHeight = 32768;
constexpr int64_t kMaxPixels = int64_t{1} << 24;  // width × height
// The widest one-bit row that is printed, in bytes (4096 dots).
constexpr uint32_t kMaxMonoRowBytes = 512;

struct BitmapFileHeader {
  uint16_t bfType;
  uint32_t bfSize;
  uint16_t bfReserved1;
  uint16_t bfReserved2;
  uint32_t bfOffBits;
};

struct BitmapInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};

struct BmpHeaders {
  BitmapFileHeader file;
  BitmapInfoHeader info;
};

// The two headers from the first 54 bytes of a file.
BmpHeaders DecodeBmpHeaders(const uint8_t (&bytes)[kHeadersSize]);
void EncodeBmpHeaders(const BmpHeaders& headers, uint8_t (&bytes)[kHeadersSize]);

// Where a checked file keeps its pixels and how they are laid out.
struct BmpLayout {
  BmpHeaders headers;
  int32_t width;         // biWidth, 1 to kMaxWidth
  int32_t height;        // biHeight, 0 to kMaxHeight (bottom-up rows)
  uint32_t rowBytes;     // bytes of one stored row, padding included
  uint32_t pixelBytes;   // rowBytes × height
  uint32_t pixelOffset;  // bfOffBits
  // One-bit files: palette entry 0 is the lighter colour, so a 1 bit is the
  // dark one.
  bool lightFirst;
};

// The result of a check: `reason` is None when the file can be used.
struct BmpCheck {
  ImageRefusal reason;
  BmpLayout layout;
};

// Checks a 24-bit file: `head` holds the first `headLength` bytes of the
// file (at least the two headers when the file has them), `fileSize` its
// length. Height 0 passes (it gives a file without rows).
BmpCheck CheckBmp24(const uint8_t* head, std::size_t headLength, uint64_t fileSize);

// Checks a one-bit file the same way; the palette (two entries behind the
// info header that biSize gives) must lie within `head`. The row length is
// biSizeImage / height (the width rounded up to 32 bits when biSizeImage is
// 0) and must hold the width. Height 0 is refused.
BmpCheck CheckBmp1(const uint8_t* head, std::size_t headLength, uint64_t fileSize);

// Bytes a caller should read from the start of a file for the checks: the
// longest info header and its palette.
constexpr std::size_t kBmpHeadLength = kFileHeaderSize + 124 + 8;

}  // namespace kestrune::bitmap
