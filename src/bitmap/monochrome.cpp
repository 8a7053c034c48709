#include "bitmap/monochrome.h"

#include <cstring>
#include <utility>

#include "bitmap/bmp_file.h"
#include "bitmap/bmp_format.h"
#include "bitmap/picture_headers.h"
#include "bitmap/threshold.h"

namespace kestrune::bitmap {
namespace {

// Rows are read in pieces of about this size, small enough to stay in the
// cache between the read and the threshold.
constexpr std::size_t kChunkBytes = 256 * 1024;

constexpr uint8_t kPalette[kMonoPaletteSize] = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00};

ConvertResult Refuse(ImageRefusal reason) {
  ConvertResult result;
  result.reason = reason;
  return result;
}

int32_t MonoRowBytes(int32_t width) {
  return (width + 31) / 32 * 4;
}

// The source's headers with the fields of the one-bit file put in.
BmpHeaders MonoHeaders(const BmpHeaders& source) {
  const int32_t w = source.info.biWidth;
  const int32_t h = source.info.biHeight;
  const int32_t size = MonoRowBytes(w) * h;
  BmpHeaders mono = source;
  mono.file.bfSize = static_cast<uint32_t>(kMonoPixelOffset) + static_cast<uint32_t>(size);
  mono.file.bfOffBits = kMonoPixelOffset;
  mono.info.biSize = kInfoHeaderSize;
  mono.info.biWidth = w % 8 == 0 ? w : w - 1;
  mono.info.biBitCount = 1;
  mono.info.biSizeImage = static_cast<uint32_t>(size);
  mono.info.biClrUsed = 0;
  return mono;
}

bool StartImage(MonoImage& image, const BmpHeaders& mono, int32_t sourceWidth, Workspace& work) {
  image.width = mono.info.biWidth;
  image.height = mono.info.biHeight;
  image.rowBytes = static_cast<uint32_t>(MonoRowBytes(sourceWidth));
  image.darkIsOne = false;
  image.rows = std::move(work.monoRows);
  // Placed for "monochrome.bmp", where the rows follow the headers and palette.
  return image.rows.ReserveFor(std::size_t{image.rowBytes} * static_cast<uint32_t>(image.height),
                               kMonoPixelOffset);
}

ConvertResult WriteMonochrome(ConvertResult result, const BmpHeaders& mono) {
  uint8_t head[kMonoPixelOffset];
  uint8_t headers[kHeadersSize];
  EncodeBmpHeaders(mono, headers);
  std::memcpy(head, headers, kHeadersSize);
  std::memcpy(head + kHeadersSize, kPalette, kMonoPaletteSize);
  if (!WriteWholeFile(kMonochromeFile, head, sizeof head, result.image.rows.data(),
                      mono.info.biSizeImage))
    return Refuse(ImageRefusal::MonochromeUnwritable);
  result.written = true;
  return result;
}

void PackRows(const uint8_t* source, uint32_t stride, uint32_t count, int32_t width,
              MonoImage& image, uint32_t firstRow) {
  uint8_t* out = image.rows.data() + std::size_t{image.rowBytes} * firstRow;
  for (uint32_t row = 0; row < count; ++row, source += stride, out += image.rowBytes)
    PackMonoRow(source, width, out, image.rowBytes);
}

}  // namespace

ConvertResult ConvertToMonochrome(const char* sourcePath, Workspace& work) {
  InputFile file;
  if (sourcePath == nullptr || !file.Open(sourcePath))
    return Refuse(ImageRefusal::SourceUnopenable);
  const uint64_t fileSize = file.Size();
  uint8_t head[kBmpHeadLength];
  const BmpCheck check = CheckBmp24(head, file.Read(head, sizeof head), fileSize);
  if (check.reason != ImageRefusal::None) return Refuse(check.reason);
  const BmpLayout& layout = check.layout;
  const BmpHeaders mono = MonoHeaders(layout.headers);
  ConvertResult result;
  if (!StartImage(result.image, mono, layout.width, work)) return Refuse(ImageRefusal::NoMemory);

  const uint32_t stride = layout.rowBytes;
  const uint32_t chunkRows =
      stride >= kChunkBytes ? 1 : static_cast<uint32_t>(kChunkBytes / stride);
  AlignedBuffer& buffer = work.read;
  if (!buffer.ReserveFor(std::size_t{chunkRows} * stride, layout.pixelOffset))
    return Refuse(ImageRefusal::NoMemory);
  if (!file.Seek(layout.pixelOffset)) return Refuse(ImageRefusal::SourceUnreadable);
  const uint32_t height = static_cast<uint32_t>(layout.height);
  for (uint32_t row = 0; row < height; row += chunkRows) {
    const uint32_t count = height - row < chunkRows ? height - row : chunkRows;
    const std::size_t want = std::size_t{count} * stride;
    // Each piece placed for where it lies in the file (the memory is kept).
    if (!buffer.ReserveFor(want, uint64_t{layout.pixelOffset} + uint64_t{row} * stride))
      return Refuse(ImageRefusal::NoMemory);
    // A file shortened since its size was taken.
    if (file.Read(buffer.data(), want) < want) return Refuse(ImageRefusal::SourceUnreadable);
    PackRows(buffer.data(), stride, count, layout.width, result.image, row);
  }
  return WriteMonochrome(std::move(result), mono);
}

ConvertResult ConvertToMonochrome(const Picture24& picture, Workspace& work) {
  StripConversion conversion;
  conversion.Start(picture, work);
  conversion.Pack(picture, 0, static_cast<uint32_t>(picture.height));
  return conversion.Finish();
}

void StripConversion::Start(const Picture24& picture, Workspace& work) {
  mono_ = MonoHeaders(Bmp24Headers(picture));
  started_ = StartImage(result_.image, mono_, picture.width, work);
}

void StripConversion::Pack(const Picture24& picture, uint32_t first, uint32_t count) {
  if (!started_) return;
  PackRows(picture.rows.data() + std::size_t{picture.Stride()} * first, picture.Stride(), count,
           picture.width, result_.image, first);
}

ConvertResult StripConversion::Finish() {
  if (!started_) return Refuse(ImageRefusal::NoMemory);
  started_ = false;
  return WriteMonochrome(std::move(result_), mono_);
}

}  // namespace kestrune::bitmap
