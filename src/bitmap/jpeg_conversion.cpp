#include "bitmap/jpeg_conversion.h"

#include <cstddef>
#include <cstdint>

#include "bitmap/bmp_file.h"
#include "bitmap/bmp_format.h"
#include "bitmap/picture_headers.h"
#include "platform/file_system.h"

namespace kestrune::bitmap {
namespace {

// The picture's rows, refusing sizes beyond what is ever printed before any
// memory is taken.
uint8_t* PictureRowsFor(Picture24& picture, uint32_t width, uint32_t height) {
  if (width > static_cast<uint32_t>(kMaxWidth) || height > static_cast<uint32_t>(kMaxHeight) ||
      uint64_t{width} * height > static_cast<uint64_t>(kMaxPixels))
    return nullptr;
  if (!picture.Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height))) return nullptr;
  return picture.rows.data();
}

class JpegStrips {
 public:
  JpegStrips(Picture24& picture, Workspace& work) : picture_(picture), work_(work) {}
  JpegStrips(const JpegStrips&) = delete;
  JpegStrips& operator=(const JpegStrips&) = delete;

  uint8_t* Begin(uint32_t width, uint32_t height) {
    uint8_t* rows = PictureRowsFor(picture_, width, height);
    if (rows == nullptr) return nullptr;
    const std::size_t pixelBytes = std::size_t{picture_.Stride()} * height;
    uint8_t head[kHeadersSize];
    EncodeBmpHeaders(Bmp24Headers(picture_), head);
    made_ = file_.Open(kJpegBmpFile, sizeof head + pixelBytes);
    if (made_) file_.Write(0, head, sizeof head);
    conversion_.Start(picture_, work_);
    return rows;
  }
  void Take(uint32_t first, uint32_t count) {
    const std::size_t offset = std::size_t{picture_.Stride()} * first;
    file_.Write(kHeadersSize + offset, picture_.rows.data() + offset,
                std::size_t{picture_.Stride()} * count);
    conversion_.Pack(picture_, first, count);
  }
  void CloseFile() { file_.Close(); }
  // A picture that failed midway leaves no half-written file; whatever
  // held the name instead of a file of ours stays.
  void Discard() {
    CloseFile();
    if (made_) platform::RemoveWorkingFile(kJpegBmpFile);
  }
  ConvertResult Convert() { return conversion_.Finish(); }

 private:
  Picture24& picture_;
  Workspace& work_;
  PlacedFile file_;
  StripConversion conversion_;
  bool made_ = false;  // "jpgbmp24.bmp" opened as a file of ours
};

}  // namespace

JpegConversion ConvertJpeg(const char* path, platform::JpegDecoder& decoder, Picture24& picture,
                           Workspace& work) {
  JpegConversion result;
  JpegStrips strips(picture, work);
  result.decoded = decoder.Decode(
      path, [&](uint32_t width, uint32_t height) { return strips.Begin(width, height); },
      [&](uint32_t first, uint32_t count) { strips.Take(first, count); });
  if (result.decoded == platform::JpegDecode::Refused) return result;
  if (result.decoded != platform::JpegDecode::Decoded) {
    strips.Discard();
    return result;
  }
  strips.CloseFile();
  result.converted = strips.Convert();
  return result;
}

}  // namespace kestrune::bitmap
