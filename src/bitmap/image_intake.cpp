#include "bitmap/image_intake.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "base/shared_record.h"
#include "bitmap/bmp_file.h"
#include "bitmap/bmp_format.h"
#include "bitmap/monochrome.h"
#include "bitmap/picture.h"
#include "bitmap/picture_headers.h"
#include "bitmap/raster.h"
#include "bitmap/work_buffers.h"
#include "kestrune/kestrune.h"
#include "platform/file_system.h"
#include "platform/image_decoder.h"
#include "platform/time.h"
#include "printer/print_queue.h"
#include "printer/printer_api.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/status_check.h"

namespace kestrune::bitmap {
namespace {

using printer::PrinterLog;

constexpr int kBusyPolls = 101;
constexpr uint32_t kBusyPollMs = 49;
constexpr uint32_t kAfterOpenMs = 200;
// The name is examined in a buffer of MAX_PATH characters, terminator included.
constexpr std::size_t kMaxNameLength = 259;

enum class ImageKind { Jpeg, Bmp, Other };

// The other processes' conversions write the same working files, so with
// more than one process attached one of them converts at a time. A process
// without a slot in the shared record, and none free, can never take the flag.
bool WaitForBitmapTurn(SharedFlagHold& hold) {
  if (AttachedProcessCount() <= 1) return true;
  for (int poll = 0; poll < kBusyPolls; ++poll) {
    hold = TryTakeSharedFlag(SharedFlag::BitmapBusy);
    if (hold) return true;
    if (OurProcessSlot() == 0) {
      PrinterLog("PrintBitmapFile>>>No free process slot, all 64 are taken!\r\n");
      return false;
    }
    platform::SleepMs(kBusyPollMs);
  }
  return false;
}

bool EnsurePrinterReady() {
  if (!printer::PrinterOpened()) {
    if (printer::OpenPrinter() == HS_FAIL) return false;
    platform::SleepMs(kAfterOpenMs);
  }
  if (printer::PrinterReady()) return true;
  PrinterLog("PrintBitmapFile>>>Printer not ready!\r\n");
  return false;
}

bool IsExtension(const char* last4, const char* letters) {
  if (last4[0] != '.') return false;
  for (int i = 0; i < 3; ++i)
    if ((last4[i + 1] | 0x20) != letters[i]) return false;
  return true;
}

ImageKind KindOf(const char* name, std::size_t length) {
  if (length < 4) return ImageKind::Other;
  const char* last4 = name + length - 4;
  if (IsExtension(last4, "jpg")) return ImageKind::Jpeg;
  if (IsExtension(last4, "bmp")) return ImageKind::Bmp;
  return ImageKind::Other;
}

void LogRefusal(const char* reason) {
  PrinterLog((std::string("PrintBitmapFile>>>Refused: ") + reason + "\r\n").c_str());
}

// Posts the blocks just stored; CSBitmap is held, so the task's range is
// exactly this call's blocks.
void PostBitmapTask() {
  printer::gPrintQueue.tasks.Post(printer::TASK_PRINT_BITMAP,
                                  printer::gPrintQueue.raster.WriteNo());
}

int EncodeAndPost(const MonoImage& image, const char* completeEntry) {
  if (PrintRasterBitmap(image, 0) == 0) return HS_FAIL;
  PostBitmapTask();
  PrinterLog(completeEntry);
  return HS_OK;
}

// The conversion has logged why it wrote nothing; a "monochrome.bmp" of an
// earlier call is never encoded. The rows' memory is kept for the next print.
int ConvertEncodeAndPost(ConvertResult converted, const char* completeEntry) {
  const int result = converted.written ? EncodeAndPost(converted.image, completeEntry) : HS_FAIL;
  KeepMonoRows(std::move(converted.image.rows));
  return result;
}

// The 24-bit picture and the decoder of the JPEG path, kept between calls
// (under CSBitmap) so that a decode lands in memory that is mapped already:
// first touching fresh pages costs as much as a third of the decoding, and
// the decoder reads the file into memory of its own. Made at the first JPEG and
// freed at unload, never by a destructor on the loader's schedule.
constinit Picture24* gJpegPicture = nullptr;
constinit platform::JpegDecoder* gJpegDecoder = nullptr;

// The picture's rows, refusing sizes beyond what is ever printed before any
// memory is taken.
uint8_t* PictureRowsFor(Picture24& picture, uint32_t width, uint32_t height) {
  if (width > static_cast<uint32_t>(kMaxWidth) || height > static_cast<uint32_t>(kMaxHeight) ||
      uint64_t{width} * height > static_cast<uint64_t>(kMaxPixels))
    return nullptr;
  if (!picture.Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height))) return nullptr;
  return picture.rows.data();
}

// Each strip of the decoded picture goes into "jpgbmp24.bmp" and the one-bit
// rows as soon as it is final, while it is still in the cache: the same bytes
// as writing the whole picture with WriteBmp24 and converting it afterwards.
class JpegStrips {
 public:
  explicit JpegStrips(Picture24& picture) : picture_(picture) {}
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
    conversion_.Start(picture_);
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
  PlacedFile file_;
  StripConversion conversion_;
  bool made_ = false;  // "jpgbmp24.bmp" opened as a file of ours
};

int PrintJpeg(const char* path) {
  platform::LockGuard bitmap(printer::CSBitmap);
  if (!StoreJpegBlocks(path)) return HS_FAIL;
  PostBitmapTask();
  PrinterLog("PrintBitmapFile>>Send JPG format image into the task complete.\r\n");
  return HS_OK;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

int PrintBmp(const char* path) {
  uint8_t headers[kHeadersSize];
  {
    // Only a regular file, opened without waiting (a FIFO would wait for a writer).
    std::unique_ptr<std::FILE, FileCloser> file(
        platform::OpenFile(path, "rb", platform::FileRole::Picture));
    if (!file) {
      PrinterLog("PrintBitmapFile>>Can not open bitmap image file\r\n");
      return HS_FAIL;
    }
    if (std::fread(headers, 1, sizeof headers, file.get()) != sizeof headers) {
      LogRefusal("file shorter than its headers");
      return HS_FAIL;
    }
  }
  const uint16_t bitCount = static_cast<uint16_t>(headers[28] | headers[29] << 8);
  if (bitCount == 24) {
    PrinterLog("PrintBitmapFile>>>Print 24 bit colour format image to thread start.\r\n");
    platform::LockGuard bitmap(printer::CSBitmap);
    return ConvertEncodeAndPost(
        ConvertToMonochrome(path),
        "PrintBitmapFile>>>Print 24 bit format image to thread complete.\r\n");
  }
  if (bitCount == 1) {
    PrinterLog("PrintBitmapFile>>>Print monochrome bit format image to thread start.\r\n");
    platform::LockGuard bitmap(printer::CSBitmap);
    if (PrintRasterBitmap(path, 0) == 0) return HS_FAIL;
    PostBitmapTask();
    PrinterLog("PrintBitmapFile>>>Print monochrome bit format image to thread complete.\r\n");
    return HS_OK;
  }
  PrinterLog("PrintBitmapFile>>>Not support this kind of bitmap.\r\n");
  return HS_FAIL;
}

}  // namespace

// The picture is decoded with CSBitmap held, since its memory is shared by
// the calls; a worker that reaches a bitmap task meanwhile waits that much
// longer.
bool StoreJpegBlocks(const char* path) {
  if (gJpegPicture == nullptr) gJpegPicture = new (std::nothrow) Picture24;
  if (gJpegDecoder == nullptr) gJpegDecoder = new (std::nothrow) platform::JpegDecoder;
  if (gJpegPicture == nullptr || gJpegDecoder == nullptr) {
    LogRefusal("no memory");
    return false;
  }
  JpegStrips strips(*gJpegPicture);
  const platform::JpegDecode decoded = gJpegDecoder->Decode(
      path, [&](uint32_t width, uint32_t height) { return strips.Begin(width, height); },
      [&](uint32_t first, uint32_t count) { strips.Take(first, count); });
  PrinterLog("PrintBitmapFile>>>Start to send jpg image into the bitmap task.\r\n");
  if (decoded == platform::JpegDecode::Refused) {
    LogRefusal("picture size out of range");
    return false;
  }
  if (decoded != platform::JpegDecode::Decoded) {
    strips.Discard();
    PrinterLog("PrintBitmapFile>>>The jpg format image load failed!\r\n");
    return false;
  }
  // Written for the caller to look at; the conversion works from memory, so
  // a failed write does not stop the print.
  strips.CloseFile();
  ConvertResult converted = strips.Convert();
  const bool stored = converted.written && PrintRasterBitmap(converted.image, 0) == 1;
  KeepMonoRows(std::move(converted.image.rows));
  return stored;
}

void ReleaseIntakeBuffers() {
  platform::LockGuard bitmap(printer::CSBitmap);
  delete gJpegPicture;
  gJpegPicture = nullptr;
  delete gJpegDecoder;
  gJpegDecoder = nullptr;
}

int PrintBitmapFile(const char* path) {
  SharedFlagHold busy;
  if (!WaitForBitmapTurn(busy)) return HS_FAIL;
  if (!EnsurePrinterReady()) return HS_FAIL;
  if (path == nullptr) {
    LogRefusal("no file name");
    return HS_FAIL;
  }
  PrinterLog("PrintBitmapFile>>>BmpFileName:");
  printer::PrinterLogText(path);
  printer::PrinterLogText("\r\n");
  const std::size_t length = std::strlen(path);
  if (length > kMaxNameLength) {
    LogRefusal("file name of 260 characters or more");
    return HS_FAIL;
  }
  switch (KindOf(path, length)) {
    case ImageKind::Jpeg:
      return PrintJpeg(path);
    case ImageKind::Bmp:
      return PrintBmp(path);
    case ImageKind::Other:
      break;
  }
  PrinterLog("PrintBitmapFile>>>The Graphic format not jpg or bmp format.\r\n");
  return HS_FAIL;
}

}  // namespace kestrune::bitmap
