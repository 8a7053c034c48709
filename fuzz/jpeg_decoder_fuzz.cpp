// The JPEG decoder on any bytes, read from a file as the library reads a
// caller's picture: a picture that decodes must tell every row final exactly
// once, it must be a whole file by the walk of its markers, and its rows go
// on through the threshold as a print's rows do.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bitmap/bmp_format.h"
#include "bitmap/threshold.h"
#include "fuzz_check.h"
#include "platform/image_decoder.h"
#include "platform/jpeg_markers.h"

namespace {

using kestrune::fuzz::Expect;
using kestrune::platform::Bgr24RowBytes;
using kestrune::platform::JpegDecode;

constexpr uint64_t kMaxPictureBytes = 1 << 22;  // larger pictures take too long per input

const std::string& InputPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/jpeg-fuzz-" + std::to_string(getpid()) +
           ".jpg";
  }();
  return path;
}

bool WriteInput(const uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) return false;
  const bool whole = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && whole;
}

void Threshold(const std::vector<uint8_t>& rows, uint32_t width, uint32_t height) {
  if (width > static_cast<uint32_t>(kestrune::bitmap::kMaxWidth)) return;
  const uint32_t rowBytes = (width + 31) / 32 * 4;
  uint8_t out[kestrune::bitmap::kMaxMonoRowBytes];
  for (uint32_t row = 0; row < height; ++row)
    kestrune::bitmap::PackMonoRow(rows.data() + Bgr24RowBytes(width) * row,
                                  static_cast<int32_t>(width), out, rowBytes);
}

// The walk of the markers comes out the same whatever pieces it is fed in.
kestrune::platform::JpegShape WalkInPieces(const uint8_t* data, std::size_t size) {
  kestrune::platform::JpegMarkerWalk walk;
  const std::size_t step = size / 7 + 1;
  for (std::size_t at = 0; at < size; at += step) walk.Feed(data + at, std::min(step, size - at));
  return walk.Finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto shape = kestrune::platform::WalkJpegBytes(data, size);
  Expect(WalkInPieces(data, size) == shape, "the walk is the same in pieces");
  if (!WriteInput(data, size)) return 0;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rows;
  std::vector<uint8_t> told;
  auto memory = [&](uint32_t w, uint32_t h) -> uint8_t* {
    Expect(w > 0 && h > 0, "a decodable picture has pixels");
    if (Bgr24RowBytes(w) * h > kMaxPictureBytes) return nullptr;
    width = w;
    height = h;
    // The threshold may read 64 bytes past a row's pixels.
    rows.assign(Bgr24RowBytes(w) * h + 64, 0);
    told.assign(h, 0);
    return rows.data();
  };
  auto strip = [&](uint32_t first, uint32_t count) {
    Expect(first <= height && count <= height - first, "a strip lies inside the picture");
    for (uint32_t row = first; row < first + count; ++row) {
      Expect(told[row] == 0, "each row is told once");
      told[row] = 1;
    }
  };
  // One decoder for every input, as the print path keeps one: what a broken
  // file leaves behind must not reach the next.
  static kestrune::platform::JpegDecoder decoder;
  if (decoder.Decode(InputPath().c_str(), memory, strip) != JpegDecode::Decoded) return 0;
  for (uint8_t once : told) Expect(once == 1, "every row of a decoded picture is told");
  Expect(shape == kestrune::platform::JpegShape::Whole, "a decoded picture is a whole file");
  Threshold(rows, width, height);
  return 0;
}
