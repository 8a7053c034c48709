// libjpeg's scanline interface rather than TurboJPEG's whole-picture call, so
// that each strip can be used while it is still in the cache. The settings are
// TurboJPEG's defaults (accurate integer DCT, smooth upsampling), so the rows
// are the same bytes.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <memory>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "platform/image_decoder.h"
#include "platform/trace.h"

namespace kestrune::platform {
namespace {

// A strip of about this many bytes stays in the cache until it is used.
constexpr uint64_t kStripBytes = 256 * 1024;
constexpr uint32_t kMaxStripRows = 256;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct JpegError {
  jpeg_error_mgr manager;  // first: the library's pointer to it is ours too
  std::jmp_buf jump;
};

[[noreturn]] void LeaveDecode(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  Trace("jpeg: %s", text);
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// A warning (a truncated scan whose missing part the decoder fills) still
// gives a whole picture.
void IgnoreMessage(j_common_ptr) {}

struct Decompressor {
  jpeg_decompress_struct info{};
  JpegError error{};
  JSAMPROW strip[kMaxStripRows] = {};

  Decompressor() {
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = LeaveDecode;
    error.manager.output_message = IgnoreMessage;
  }
  ~Decompressor() { jpeg_destroy_decompress(&info); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
};

uint32_t StripRows(uint64_t stride) {
  const uint64_t rows = kStripBytes / stride;
  return rows == 0 ? 1 : rows > kMaxStripRows ? kMaxStripRows : static_cast<uint32_t>(rows);
}

// Top-down scanlines into bottom-up rows, a strip at a time. Every object
// with a destructor lives in the caller, so leaving by the error jump skips
// none.
JpegDecode DecodeRows(Decompressor& d, std::FILE* file, const PictureRows& rows,
                      const PictureStrip& strip) {
  if (setjmp(d.error.jump) != 0) return JpegDecode::Undecodable;
  jpeg_create_decompress(&d.info);
  jpeg_stdio_src(&d.info, file);
  jpeg_read_header(&d.info, TRUE);
  d.info.out_color_space = JCS_EXT_BGR;  // greyscale pictures too
  uint8_t* target = rows(d.info.image_width, d.info.image_height);
  if (target == nullptr) return JpegDecode::Refused;
  jpeg_start_decompress(&d.info);
  const uint32_t height = d.info.output_height;
  const uint64_t stride = Bgr24RowBytes(d.info.output_width);
  const uint32_t stripRows = StripRows(stride);
  while (d.info.output_scanline < height) {
    const uint32_t top = d.info.output_scanline;
    const uint32_t count = height - top < stripRows ? height - top : stripRows;
    for (uint32_t i = 0; i < count; ++i) d.strip[i] = target + (height - 1 - top - i) * stride;
    for (uint32_t done = 0; done < count;)
      done += jpeg_read_scanlines(&d.info, d.strip + done, count - done);
    if (strip) strip(height - top - count, count);
  }
  jpeg_finish_decompress(&d.info);
  return JpegDecode::Decoded;
}

}  // namespace

JpegDecode DecodeJpegFile(const char* path, const PictureRows& rows, const PictureStrip& strip) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) {
    RecordOsError("fopen", path);
    return JpegDecode::Undecodable;
  }
  Decompressor decompressor;
  return DecodeRows(decompressor, file.get(), rows, strip);
}

}  // namespace kestrune::platform
