// libjpeg's scanline interface rather than TurboJPEG's whole-picture call, so
// that each strip can be used while it is still in the cache. The settings are
// TurboJPEG's defaults (accurate integer DCT, smooth upsampling), so the rows
// are the same bytes.
//
// A larger single-scan picture is decoded in two parts at once: the caller's
// thread decodes the top rows while a second thread, with a decompressor of
// its own, skips them (jpeg_skip_scanlines decodes only the entropy-coded
// data, about a third of the work, and leaves the decoder as a full decode
// would) and decodes the rest. Each part's strips are told on its own thread.
// The second thread is kept with the decoder: starting one for each picture
// costs more than the part saves.
#include <pthread.h>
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

#include "platform/image_decoder.h"
#include "platform/posix/file_descriptor.h"
#include "platform/thread.h"
#include "platform/trace.h"

namespace kestrune::platform {
namespace {

// A strip of about this many bytes stays in the cache until it is used.
constexpr uint64_t kStripBytes = 256 * 1024;
constexpr uint32_t kMaxStripRows = 256;
// Files up to this size are read whole with one call; a picture within the
// printable bounds is far smaller. A larger file is read as it is decoded.
constexpr off_t kWholeFileBytes = 64 << 20;
constexpr std::size_t kBytesAlignment = 64;
// Below this many bytes of rows a second thread costs more than it saves.
constexpr uint64_t kTwoPartBytes = 256 * 1024;
// Skipping a row costs about 0.37 of decoding it, so the parts take the same
// time when the top one has 0.61 of the rows.
constexpr uint32_t kTopPartPerMille = 610;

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
    error.manager.output_message = IgnoreMessage;
  }
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&info);
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
};

// The file's bytes, kept on a 64-byte boundary (a read into memory at 16 mod
// 4096 is several times slower).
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
  d.info.out_color_space = JCS_EXT_BGR;  // greyscale pictures too
}

// Decodes the started picture from its next top-down row up to row `end`
// into the bottom-up rows at `target`, telling each strip.
void ReadRows(Decompressor& d, uint8_t* target, uint32_t end, const PictureStrip& strip) {
  const uint32_t height = d.info.output_height;
  const uint64_t stride = Bgr24RowBytes(d.info.output_width);
  const uint32_t stripRows = StripRows(stride);
  while (d.info.output_scanline < end) {
    const uint32_t top = d.info.output_scanline;
    const uint32_t count = end - top < stripRows ? end - top : stripRows;
    for (uint32_t i = 0; i < count; ++i) d.strip[i] = target + (height - 1 - top - i) * stride;
    for (uint32_t done = 0; done < count;)
      done += jpeg_read_scanlines(&d.info, d.strip + done, count - done);
    if (strip) strip(height - top - count, count);
  }
}

// The rows from `from` down to the bottom, on the second thread. Every object
// with a destructor lives in the caller, so leaving by the error jump skips
// none.
bool DecodeBottom(Decompressor& d, const Source& source, uint8_t* target, uint32_t from,
                  const PictureStrip& strip) {
  if (setjmp(d.error.jump) != 0) {
    if (d.created) jpeg_abort_decompress(&d.info);
    return false;
  }
  StartHeader(d, source);
  jpeg_start_decompress(&d.info);
  jpeg_skip_scanlines(&d.info, from);
  ReadRows(d, target, d.info.output_height, strip);
  jpeg_finish_decompress(&d.info);
  return true;
}

// The second part's work, in the caller's frame.
struct BottomJob {
  Decompressor* decompressor;
  const Source* source;
  uint8_t* target;
  uint32_t from;
  const PictureStrip* strip;
  bool posted = false;
  bool decoded = false;
};

void RunBottom(void* job) {
  auto* bottom = static_cast<BottomJob*>(job);
  bottom->decoded = DecodeBottom(*bottom->decompressor, *bottom->source, bottom->target,
                                 bottom->from, *bottom->strip);
}

// A thread that runs one job at a time for its owner, started at the first
// job and ended with its owner.
class PartThread {
 public:
  PartThread() = default;
  ~PartThread() {
    if (!started_) return;
    pthread_mutex_lock(&mutex_);
    quit_ = true;
    pthread_mutex_unlock(&mutex_);
    pthread_cond_broadcast(&wake_);
    thread_.join();
  }
  PartThread(const PartThread&) = delete;
  PartThread& operator=(const PartThread&) = delete;

  // False when the thread cannot be started; the job has then not run.
  bool Post(void (*job)(void*), void* context) {
    if (!started_ && !(started_ = thread_.start([this] { Run(); }))) return false;
    pthread_mutex_lock(&mutex_);
    job_ = job;
    context_ = context;
    busy_ = true;
    pthread_mutex_unlock(&mutex_);
    pthread_cond_broadcast(&wake_);
    return true;
  }
  // Waits until the posted job has returned.
  void Wait() {
    pthread_mutex_lock(&mutex_);
    while (busy_) pthread_cond_wait(&wake_, &mutex_);
    pthread_mutex_unlock(&mutex_);
  }

 private:
  void Run() {
    pthread_mutex_lock(&mutex_);
    for (;;) {
      while (!busy_ && !quit_) pthread_cond_wait(&wake_, &mutex_);
      if (quit_) break;
      pthread_mutex_unlock(&mutex_);
      job_(context_);
      pthread_mutex_lock(&mutex_);
      busy_ = false;
      pthread_cond_broadcast(&wake_);
    }
    pthread_mutex_unlock(&mutex_);
  }

  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t wake_ = PTHREAD_COND_INITIALIZER;
  void (*job_)(void*) = nullptr;  // guarded by mutex_, as the flags
  void* context_ = nullptr;
  bool busy_ = false;
  bool quit_ = false;
  bool started_ = false;  // the owner's
  Thread thread_;
};

// Where the top part stops, or 0 to decode the picture on one thread.
uint32_t TopPartEnd(jpeg_decompress_struct& info, bool canSplit) {
  const uint64_t bytes = Bgr24RowBytes(info.output_width) * info.output_height;
  if (!canSplit || bytes < kTwoPartBytes || jpeg_has_multiple_scans(&info)) return 0;
  return static_cast<uint32_t>(uint64_t{info.output_height} * kTopPartPerMille / 1000);
}

// Top-down scanlines into bottom-up rows, a strip at a time, the bottom part
// on a second thread when that pays. Every object with a destructor lives in
// the caller, so leaving by the error jump skips none.
JpegDecode DecodeRows(Decompressor& d, PartThread* helper, const Source& source,
                      const PictureRows& rows, const PictureStrip& strip, BottomJob* bottom) {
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
  uint32_t end = TopPartEnd(d.info, helper != nullptr);
  if (end != 0) {
    bottom->target = target;
    bottom->from = end;
    bottom->posted = helper->Post(RunBottom, bottom);
    if (!bottom->posted) end = 0;
  }
  if (end == 0) {
    ReadRows(d, target, d.info.output_height, strip);
    jpeg_finish_decompress(&d.info);
    return JpegDecode::Decoded;
  }
  ReadRows(d, target, end, strip);
  jpeg_abort_decompress(&d.info);  // the rest is the second part's
  helper->Wait();
  bottom->posted = false;
  return bottom->decoded ? JpegDecode::Decoded : JpegDecode::Undecodable;
}

// A file too large to be read whole, with a decompressor of its own (one
// object cannot take both kinds of source).
JpegDecode DecodeStreamed(Descriptor& fd, const char* path, const PictureRows& rows,
                          const PictureStrip& strip) {
  std::unique_ptr<std::FILE, FileCloser> file(fdopen(fd.get(), "rb"));
  if (!file) {
    RecordOsError("fdopen", path);
    return JpegDecode::Undecodable;
  }
  fd.release();
  Decompressor streamed;
  Source source;
  source.file = file.get();
  return DecodeRows(streamed, nullptr, source, rows, strip, nullptr);
}

}  // namespace

struct JpegDecoder::State {
  Decompressor decompressor;
  Decompressor bottom;  // the second part's
  FileBytes bytes;
  PartThread helper;  // last: ended before the decompressor it uses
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
  BottomJob bottom{&state_->bottom, &source, nullptr, 0, &strip};
  const JpegDecode decoded =
      DecodeRows(state_->decompressor, &state_->helper, source, rows, strip, &bottom);
  if (bottom.posted) state_->helper.Wait();  // the top part failed
  return decoded;
}

}  // namespace kestrune::platform
