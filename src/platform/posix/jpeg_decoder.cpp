#include <turbojpeg.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/image_decoder.h"
#include "platform/trace.h"

namespace kestrune::platform {
namespace {

// Far beyond any picture a receipt printer can take; keeps a stray huge file
// from being read into memory whole.
constexpr long kMaxJpegFileBytes = 256L << 20;

struct TjCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) {
    RecordOsError("fopen", path);
    return false;
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file.get());
  if (size <= 0 || size > kMaxJpegFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0)
    return false;
  bytes.resize(static_cast<size_t>(size));
  return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

}  // namespace

JpegDecode DecodeJpegFile(const char* path, const PictureRows& rows) {
  std::vector<unsigned char> jpeg;
  if (!ReadWholeFile(path, jpeg)) return JpegDecode::Undecodable;
  std::unique_ptr<void, TjCloser> tj(tjInitDecompress());
  if (!tj) return JpegDecode::Undecodable;
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(tj.get(), jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                          &colourspace) != 0 ||
      width <= 0 || height <= 0) {
    Trace("jpeg %s: %s", path, tjGetErrorStr2(tj.get()));
    return JpegDecode::Undecodable;
  }
  uint8_t* target = rows(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  if (target == nullptr) return JpegDecode::Refused;
  // A greyscale picture comes out as BGR too; a warning (a truncated scan
  // whose missing part the decoder fills) still gives a whole picture.
  const int pitch = static_cast<int>(Bgr24RowBytes(static_cast<uint32_t>(width)));
  if (tjDecompress2(tj.get(), jpeg.data(), jpeg.size(), target, width, pitch, height, TJPF_BGR,
                    TJFLAG_BOTTOMUP) != 0 &&
      tjGetErrorCode(tj.get()) != TJERR_WARNING) {
    Trace("jpeg %s: %s", path, tjGetErrorStr2(tj.get()));
    return JpegDecode::Undecodable;
  }
  return JpegDecode::Decoded;
}

}  // namespace kestrune::platform
