#include "bitmap/bmp_format.h"

namespace kestrune::bitmap {
namespace {

constexpr uint16_t kBmpType = 0x4D42;  // "BM"

uint16_t Get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool KnownInfoSize(uint32_t size) {
  // BITMAPINFOHEADER, its two extensions with colour masks, V4 and V5.
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// The checks both depths share; fills the layout's headers, width and height.
ImageRefusal CheckCommon(const uint8_t* head, std::size_t headLength, uint64_t fileSize,
                         uint16_t bitCount, BmpLayout& layout) {
  if (headLength < kHeadersSize || fileSize < kHeadersSize) return ImageRefusal::ShorterThanHeaders;
  uint8_t bytes[kHeadersSize];
  for (std::size_t i = 0; i < kHeadersSize; ++i) bytes[i] = head[i];
  layout.headers = DecodeBmpHeaders(bytes);
  const BitmapFileHeader& file = layout.headers.file;
  const BitmapInfoHeader& info = layout.headers.info;
  if (file.bfType != kBmpType) return ImageRefusal::NotBmp;
  if (!KnownInfoSize(info.biSize)) return ImageRefusal::UnknownInfoSize;
  if (fileSize < kFileHeaderSize + info.biSize) return ImageRefusal::ShorterThanHeaders;
  if (info.biBitCount != bitCount)
    return bitCount == 1 ? ImageRefusal::NotOneBit : ImageRefusal::NotTwentyFourBit;
  if (info.biCompression != 0) return ImageRefusal::Compressed;
  if (info.biWidth <= 0 || info.biWidth > kMaxWidth) return ImageRefusal::WidthOutOfRange;
  if (info.biHeight < 0) return ImageRefusal::NegativeHeight;
  if (info.biHeight > kMaxHeight) return ImageRefusal::HeightOutOfRange;
  if (int64_t{info.biWidth} * info.biHeight > kMaxPixels) return ImageRefusal::TooManyPixels;
  layout.width = info.biWidth;
  layout.height = info.biHeight;
  layout.pixelOffset = file.bfOffBits;
  layout.lightFirst = false;
  return ImageRefusal::None;
}

// The rows must all be in the file: a file cut short is refused, never
// printed with its missing rows white.
ImageRefusal CheckOffset(const BmpLayout& layout, std::size_t headersEnd, uint64_t fileSize) {
  if (layout.pixelOffset < headersEnd) return ImageRefusal::PixelsInsideHeaders;
  if (uint64_t{layout.pixelOffset} + layout.pixelBytes > fileSize)
    return ImageRefusal::PixelsBeyondEnd;
  return ImageRefusal::None;
}

unsigned PaletteLuminance(const uint8_t* entry) {
  return 77u * entry[0] + 151u * entry[1] + 28u * entry[2];
}

}  // namespace

BmpHeaders DecodeBmpHeaders(const uint8_t (&bytes)[kHeadersSize]) {
  const uint8_t* f = bytes;
  const uint8_t* i = bytes + kFileHeaderSize;
  BmpHeaders h{};
  h.file = {Get16(f), Get32(f + 2), Get16(f + 6), Get16(f + 8), Get32(f + 10)};
  h.info.biSize = Get32(i);
  h.info.biWidth = static_cast<int32_t>(Get32(i + 4));
  h.info.biHeight = static_cast<int32_t>(Get32(i + 8));
  h.info.biPlanes = Get16(i + 12);
  h.info.biBitCount = Get16(i + 14);
  h.info.biCompression = Get32(i + 16);
  h.info.biSizeImage = Get32(i + 20);
  h.info.biXPelsPerMeter = static_cast<int32_t>(Get32(i + 24));
  h.info.biYPelsPerMeter = static_cast<int32_t>(Get32(i + 28));
  h.info.biClrUsed = Get32(i + 32);
  h.info.biClrImportant = Get32(i + 36);
  return h;
}

void EncodeBmpHeaders(const BmpHeaders& h, uint8_t (&bytes)[kHeadersSize]) {
  uint8_t* f = bytes;
  uint8_t* i = bytes + kFileHeaderSize;
  Put16(f, h.file.bfType);
  Put32(f + 2, h.file.bfSize);
  Put16(f + 6, h.file.bfReserved1);
  Put16(f + 8, h.file.bfReserved2);
  Put32(f + 10, h.file.bfOffBits);
  Put32(i, h.info.biSize);
  Put32(i + 4, static_cast<uint32_t>(h.info.biWidth));
  Put32(i + 8, static_cast<uint32_t>(h.info.biHeight));
  Put16(i + 12, h.info.biPlanes);
  Put16(i + 14, h.info.biBitCount);
  Put32(i + 16, h.info.biCompression);
  Put32(i + 20, h.info.biSizeImage);
  Put32(i + 24, static_cast<uint32_t>(h.info.biXPelsPerMeter));
  Put32(i + 28, static_cast<uint32_t>(h.info.biYPelsPerMeter));
  Put32(i + 32, h.info.biClrUsed);
  Put32(i + 36, h.info.biClrImportant);
}

BmpCheck CheckBmp24(const uint8_t* head, std::size_t headLength, uint64_t fileSize) {
  BmpCheck check{};
  check.reason = CheckCommon(head, headLength, fileSize, 24, check.layout);
  if (check.reason != ImageRefusal::None) return check;
  BmpLayout& layout = check.layout;
  layout.rowBytes = (static_cast<uint32_t>(layout.width) * 3 + 3) & ~3u;
  layout.pixelBytes = layout.rowBytes * static_cast<uint32_t>(layout.height);
  check.reason = CheckOffset(layout, kFileHeaderSize + layout.headers.info.biSize, fileSize);
  return check;
}

BmpCheck CheckBmp1(const uint8_t* head, std::size_t headLength, uint64_t fileSize) {
  BmpCheck check{};
  BmpLayout& layout = check.layout;
  check.reason = CheckCommon(head, headLength, fileSize, 1, layout);
  if (check.reason != ImageRefusal::None) return check;
  if (layout.height == 0) return {ImageRefusal::HeightZero, layout};
  const std::size_t palette = kFileHeaderSize + layout.headers.info.biSize;
  if (headLength < palette + kMonoPaletteSize || fileSize < palette + kMonoPaletteSize)
    return {ImageRefusal::ShorterThanPalette, layout};
  const uint32_t leastRow = (static_cast<uint32_t>(layout.width) + 31) / 32 * 4;
  const uint32_t sizeImage = layout.headers.info.biSizeImage;
  const uint64_t total = sizeImage != 0 ? sizeImage : uint64_t{leastRow} * layout.height;
  const uint64_t rowBytes = total / static_cast<uint32_t>(layout.height);
  if (rowBytes < leastRow) return {ImageRefusal::RowShorterThanWidth, layout};
  if (rowBytes > kMaxMonoRowBytes) return {ImageRefusal::RowOutOfRange, layout};
  layout.rowBytes = static_cast<uint32_t>(rowBytes);
  layout.pixelBytes = layout.rowBytes * static_cast<uint32_t>(layout.height);
  layout.lightFirst = PaletteLuminance(head + palette) > PaletteLuminance(head + palette + 4);
  check.reason = CheckOffset(layout, palette + kMonoPaletteSize, fileSize);
  return check;
}

}  // namespace kestrune::bitmap
