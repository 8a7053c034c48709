#include "bitmap/picture.h"

#include <cstring>

#include "bitmap/bmp_file.h"
#include "bitmap/bmp_format.h"
#include "bitmap/picture_headers.h"

namespace kestrune::bitmap {

bool Picture24::Allocate(int32_t pictureWidth, int32_t pictureHeight) {
  if (pictureWidth <= 0 || pictureWidth > kMaxWidth || pictureHeight < 0 ||
      pictureHeight > kMaxHeight || int64_t{pictureWidth} * pictureHeight > kMaxPixels)
    return false;
  width = pictureWidth;
  height = pictureHeight;
  // Placed for the rows' place in a BMP file, behind its 54 bytes of headers.
  if (!rows.ReserveFor(std::size_t{Stride()} * static_cast<uint32_t>(height), kHeadersSize))
    return false;
  const uint32_t pixels = static_cast<uint32_t>(width) * 3;
  for (int32_t y = 0; y < height; ++y) std::memset(Row(y) + pixels, 0, Stride() - pixels);
  return true;
}

BmpHeaders Bmp24Headers(const Picture24& picture) {
  const uint32_t pixelBytes = picture.Stride() * static_cast<uint32_t>(picture.height);
  BmpHeaders h{};
  h.file = {0x4D42, static_cast<uint32_t>(kHeadersSize) + pixelBytes, 0, 0,
            static_cast<uint32_t>(kHeadersSize)};
  h.info.biSize = kInfoHeaderSize;
  h.info.biWidth = picture.width;
  h.info.biHeight = picture.height;
  h.info.biPlanes = 1;
  h.info.biBitCount = 24;
  h.info.biSizeImage = pixelBytes;
  h.info.biXPelsPerMeter = picture.xPelsPerMeter;
  h.info.biYPelsPerMeter = picture.yPelsPerMeter;
  return h;
}

bool WriteBmp24(const char* path, const Picture24& picture) {
  uint8_t head[kHeadersSize];
  EncodeBmpHeaders(Bmp24Headers(picture), head);
  return WriteWholeFile(path, head, sizeof head, picture.rows.data(),
                        std::size_t{picture.Stride()} * static_cast<uint32_t>(picture.height));
}

}  // namespace kestrune::bitmap
