// libjpeg's scanline interface rather than TurboJPEG's whole-picture call, so
// that each strip can be used while it is still in the cache. The settings are
// TurboJPEG's defaults (accurate integer DCT, smooth upsampling), so the rows
// are the same bytes.
//
// The whole picture is decoded on the caller's thread. Splitting it between
// two threads (the second skipping the top rows' pixels) shortened a large
// picture a little but cost a fifth to a half more processor time, and beside
// a busy checkout application on two cores it was slower too
// (docs/performance.md).
//
// Before anything is decoded the file's markers are walked (jpeg_markers.h):
// a file cut short or with more scans than any picture needs is refused, by
// the same rule as on Windows. libjpeg's warnings are bounded too: one that
// says the data ran out (rows it would make up) refuses the picture, and so
// does a picture with more than kMaxWarnings of the others (stray bytes, bad
// codes), each of which stands for a damaged stretch.
//
// CMYK and YCCK pictures (print shops' files) come out of libjpeg as CMYK and
// are brought to 24 bits here as GDI+ and Pillow bring them: each colour is
// (255 - ink) (255 - black) / 255, rounded. A file with Adobe's marker holds
// its inks inverted (Photoshop's convention, and YCCK always has the marker);
// a file without it holds them plain.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// The warning codes, after jpeglib.h.
#include <jerror.h>

#include "platform/image_decoder.h"
#include "platform/jpeg_markers.h"
#include "platform/posix/file_descriptor.h"
#include "platform/trace.h"

namespace kestrune::platform {
namespace {

// A strip of about this many bytes stays in the cache until it is used.
constexpr uint64_t kStripBytes = 256 * 1024;
constexpr uint32_t kMaxStripRows = 256;
// Files up to this size are read whole with one call; a picture within the
// printable bounds is far smaller. A larger file is read as it is decoded.
constexpr off_t kWholeFileBytes = 64 << 20;
// On a page boundary, congruent to the file's offset 0 modulo 4096: the
// system's copy out of the cached file then runs at full speed (a destination
// 1 to 63 bytes past its source, modulo 4096, runs slower, up to four times).
constexpr std::size_t kBytesAlignment = 4096;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// A camera's file with a few stray bytes warns once or twice.
constexpr int kMaxWarnings = 16;

struct JpegError {
  jpeg_error_mgr manager;  // first: the library's pointer to it is ours too
  std::jmp_buf jump;
  int warnings = 0;  // of the picture being decoded
};

[[noreturn]] void LeaveDecode(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  Trace("jpeg: %s", text);
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Data that ran out before the rows did: the decoder would fill them.
bool IsMissingData(int code) {
  return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER;
}

// Traces (levels 0 and up) are not wanted; a warning (-1) is counted, and
// leaves the decode when the picture lacks data or has had too many.
void TakeMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  auto* error = reinterpret_cast<JpegError*>(info->err);
  const int code = info->err->msg_code;
  if (!IsMissingData(code) && ++error->warnings <= kMaxWarnings) return;
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  Trace("jpeg: refused at warning %d: %s", error->warnings, text);
  std::longjmp(error->jump, 1);
}

// A decompressor is made once and reused: after a picture, or after an
// error, it is put back to its starting state.
struct Decompressor {
  jpeg_decompress_struct info{};
  JpegError error{};
  JSAMPROW strip[kMaxStripRows] = {};
  bool created = false;

  Decompressor() {
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = LeaveDecode;
    error.manager.emit_message = TakeMessage;
  }
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&info);
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
};

// The file's bytes, kept on a page boundary (kBytesAlignment).
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes() { std::free(data_); }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Reads the whole file; false when it cannot be read or there is no memory.
  bool ReadAll(int fd, std::size_t size) {
    if (size > capacity_) {
      std::free(data_);
      data_ = nullptr;
      capacity_ = 0;
      void* block = nullptr;
      if (posix_memalign(&block, kBytesAlignment, size) != 0) return false;
      data_ = static_cast<uint8_t*>(block);
      capacity_ = size;
    }
    length_ = 0;
    while (length_ < size) {
      const ssize_t got = read(fd, data_ + length_, size - length_);
      if (got < 0) return false;
      if (got == 0) break;  // shortened meanwhile: decode what there is
      length_ += static_cast<std::size_t>(got);
    }
    return true;
  }
  const uint8_t* data() const { return data_; }
  std::size_t length() const { return length_; }

 private:
  uint8_t* data_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t length_ = 0;
};

uint32_t StripRows(uint64_t stride) {
  const uint64_t rows = kStripBytes / stride;
  return rows == 0 ? 1 : rows > kMaxStripRows ? kMaxStripRows : static_cast<uint32_t>(rows);
}

// Where the compressed bytes come from: memory, or a file read as it goes.
struct Source {
  const uint8_t* bytes = nullptr;
  std::size_t length = 0;
  std::FILE* file = nullptr;
};

// Reads the header from the source into a (reused) decompressor.
void StartHeader(Decompressor& d, const Source& source) {
  if (!d.created) {
    jpeg_create_decompress(&d.info);
    d.created = true;
  }
  if (source.file != nullptr)
    jpeg_stdio_src(&d.info, source.file);
  else
    jpeg_mem_src(&d.info, source.bytes, static_cast<unsigned long>(source.length));
  jpeg_read_header(&d.info, TRUE);
  const bool inks = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = inks ? JCS_CMYK : JCS_EXT_BGR;  // greyscale pictures to BGR too
}

// One row of CMYK samples to blue, green, red; `inverted` when the file
// holds its inks inverted, so that a sample is already 255 - ink.
void CmykToBgr(const JSAMPLE* cmyk, uint32_t width, bool inverted, uint8_t* bgr) {
  const unsigned flip = inverted ? 0 : 255;
  for (uint32_t x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const unsigned paper = cmyk[3] ^ flip;  // 255 - black
    for (int i = 0; i < 3; ++i)
      bgr[2 - i] = static_cast<uint8_t>(((cmyk[i] ^ flip) * paper + 127) / 255);
  }
}

// Scanlines of the picture from the next one on into the `count` rows at
// `rows` (each a row of the target).
void ReadScanlines(Decompressor& d, JSAMPROW* rows, uint32_t count) {
  for (uint32_t done = 0; done < count;)
    done += jpeg_read_scanlines(&d.info, rows + done, count - done);
}

// The same for a CMYK picture, a row at a time through `inks`.
void ReadInkScanlines(Decompressor& d, JSAMPROW* rows, uint32_t count, JSAMPROW inks) {
  for (uint32_t i = 0; i < count; ++i) {
    ReadScanlines(d, &inks, 1);
    CmykToBgr(inks, d.info.output_width, d.info.saw_Adobe_marker, rows[i]);
  }
}

// Decodes the started picture into the bottom-up rows at `target`, telling
// each strip.
void ReadRows(Decompressor& d, uint8_t* target, const PictureStrip& strip) {
  const uint32_t height = d.info.output_height;
  const uint64_t stride = Bgr24RowBytes(d.info.output_width);
  const uint32_t stripRows = StripRows(stride);
  // In the picture's own memory pool, which libjpeg frees with the picture.
  JSAMPROW inks = nullptr;
  if (d.info.out_color_space == JCS_CMYK)
    inks = (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE,
                                       d.info.output_width * 4, 1)[0];
  while (d.info.output_scanline < height) {
    const uint32_t top = d.info.output_scanline;
    const uint32_t count = height - top < stripRows ? height - top : stripRows;
    for (uint32_t i = 0; i < count; ++i) d.strip[i] = target + (height - 1 - top - i) * stride;
    if (inks != nullptr)
      ReadInkScanlines(d, d.strip, count, inks);
    else
      ReadScanlines(d, d.strip, count);
    if (strip) strip(height - top - count, count);
  }
}

// Top-down scanlines into bottom-up rows, a strip at a time. Every object
// with a destructor lives in the caller, so leaving by the error jump skips
// none.
JpegDecode DecodeRows(Decompressor& d, const Source& source, const PictureRows& rows,
                      const PictureStrip& strip) {
  d.error.warnings = 0;
  if (setjmp(d.error.jump) != 0) {
    if (d.created) jpeg_abort_decompress(&d.info);
    return JpegDecode::Undecodable;
  }
  StartHeader(d, source);
  uint8_t* target = rows(d.info.image_width, d.info.image_height);
  if (target == nullptr) {
    jpeg_abort_decompress(&d.info);
    return JpegDecode::Refused;
  }
  jpeg_start_decompress(&d.info);
  ReadRows(d, target, strip);
  jpeg_finish_decompress(&d.info);
  return JpegDecode::Decoded;
}

bool WellShaped(JpegShape shape, const char* path) {
  if (!IsRefusedShape(shape)) return true;
  Trace("jpeg: %s: %s", path, JpegShapeText(shape));
  return false;
}

// The markers of a file too large to be read whole, read a piece at a time.
JpegShape WalkFile(int fd) {
  JpegMarkerWalk walk;
  std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[kStripBytes]);
  if (!piece) return JpegShape::NotJpeg;
  for (off_t at = 0; !walk.Decided();) {
    const ssize_t got = pread(fd, piece.get(), kStripBytes, at);
    if (got <= 0) break;
    walk.Feed(piece.get(), static_cast<std::size_t>(got));
    at += got;
  }
  return walk.Finish();
}

// A file too large to be read whole, with a decompressor of its own (one
// object cannot take both kinds of source).
JpegDecode DecodeStreamed(Descriptor& fd, const char* path, const PictureRows& rows,
                          const PictureStrip& strip) {
  if (!WellShaped(WalkFile(fd.get()), path)) return JpegDecode::Undecodable;
  std::unique_ptr<std::FILE, FileCloser> file(fdopen(fd.get(), "rb"));
  if (!file) {
    RecordOsError("fdopen", path);
    return JpegDecode::Undecodable;
  }
  fd.release();
  Decompressor streamed;
  Source source;
  source.file = file.get();
  return DecodeRows(streamed, source, rows, strip);
}

}  // namespace

struct JpegDecoder::State {
  Decompressor decompressor;
  FileBytes bytes;
};

// Without memory for its state the decoder decodes nothing; no exception
// leaves it.
JpegDecoder::JpegDecoder() : state_(new (std::nothrow) State) {}
JpegDecoder::~JpegDecoder() = default;

JpegDecode JpegDecoder::Decode(const char* path, const PictureRows& rows,
                               const PictureStrip& strip) {
  if (!state_) return JpegDecode::Undecodable;
  // A regular file only, opened without waiting: a FIFO would hold the
  // caller, and CSBitmap with it, until a writer came.
  Descriptor fd(OpenFileDescriptor(path, "rb", FileRole::Picture));
  if (fd.get() < 0) return JpegDecode::Undecodable;
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) {
    RecordOsError("fstat", path);
    return JpegDecode::Undecodable;
  }
  if (info.st_size > kWholeFileBytes) return DecodeStreamed(fd, path, rows, strip);
  if (!state_->bytes.ReadAll(fd.get(), static_cast<std::size_t>(info.st_size))) {
    RecordOsError("read", path);
    return JpegDecode::Undecodable;
  }
  Source source;
  source.bytes = state_->bytes.data();
  source.length = state_->bytes.length();
  if (!WellShaped(WalkJpegBytes(source.bytes, source.length), path)) return JpegDecode::Undecodable;
  return DecodeRows(state_->decompressor, source, rows, strip);
}

}  // namespace kestrune::platform
