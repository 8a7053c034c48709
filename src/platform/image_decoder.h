#pragma once
// JPEG pictures through the system's imaging service (libjpeg-turbo on POSIX,
// GDI+ on Windows), decoded straight into 24-bit rows laid out as a BMP file
// holds them: blue, green, red per pixel, the bottom row first, each row padded
// to a multiple of four bytes. Whatever the picture's own depth (greyscale,
// colour), the rows are always 24-bit.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace kestrune::platform {

// Bytes of one 24-bit row of `width` pixels, padding included.
constexpr uint64_t Bgr24RowBytes(uint32_t width) {
  return (uint64_t{width} * 3 + 3) / 4 * 4;
}

// Given the picture's size, the caller hands back memory for height rows of
// Bgr24RowBytes(width) each (the bottom row at the pointer), or null to
// refuse a picture of that size.
using PictureRows = std::function<uint8_t*(uint32_t width, uint32_t height)>;

// Told as the rows fill: `count` rows from bottom-up row `first` on are final
// (so one strip can be used while it is still in the cache). Each row is told
// once, on the caller's thread, and every call has returned when the decode
// does. A decoder that has no strips tells the whole picture once.
using PictureStrip = std::function<void(uint32_t first, uint32_t count)>;

enum class JpegDecode {
  Decoded,      // the rows are filled
  Undecodable,  // missing, unreadable or not a picture the service can decode
  Refused,      // `rows` gave no memory for its size
};

// Keeps its working memory (the file's bytes, the decoder's state) from one
// picture to the next, so that a print pays neither for allocating it nor for
// first touching it. One picture at a time.
class JpegDecoder {
 public:
  JpegDecoder();
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  JpegDecode Decode(const char* path, const PictureRows& rows, const PictureStrip& strip = nullptr);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

inline JpegDecode DecodeJpegFile(const char* path, const PictureRows& rows,
                                 const PictureStrip& strip = nullptr) {
  JpegDecoder decoder;
  return decoder.Decode(path, rows, strip);
}

}  // namespace kestrune::platform
