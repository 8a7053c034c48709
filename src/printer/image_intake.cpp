#include "printer/image_intake.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/shared_record.h"
#include "bitmap/bmp_format.h"
#include "bitmap/jpeg_conversion.h"
#include "bitmap/monochrome.h"
#include "kestrune/kestrune.h"
#include "platform/file_system.h"
#include "platform/lock.h"
#include "platform/time.h"
#include "printer/monochrome_conversion.h"
#include "printer/picture_memory.h"
#include "printer/print_queue.h"
#include "printer/printer_api.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/raster_bitmap.h"
#include "printer/status_check.h"

namespace kestrune::printer {
namespace {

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
  if (!PrinterOpened()) {
    if (OpenPrinter() == HS_FAIL) return false;
    platform::SleepMs(kAfterOpenMs);
  }
  if (PrinterReady()) return true;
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

// The caller's name as the log shows it: a control character (a CR LF would
// begin a stamped entry of the caller's choosing) as "?", and a name longer
// than any that is handled cut there, with "..." after it.
std::string LoggedName(const char* path, std::size_t length) {
  std::string name(path, length < kMaxNameLength ? length : kMaxNameLength);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (length > kMaxNameLength) name += "...";
  return name;
}

void LogRefusal(const char* reason) {
  PrinterLog((std::string("PrintBitmapFile>>>Refused: ") + reason + "\r\n").c_str());
}

// The task's slot is kept before CSBitmap is taken: a caller waiting for a
// slot of a full queue while holding CSBitmap would stop the worker, which
// needs CSBitmap to take the blocks of the bitmap task ahead of it. A scoped
// capability: within its scope the analysis counts CSBitmap as held (it cannot
// follow the lock through the member, hence its bodies are not checked).
struct SCOPED_CAPABILITY BitmapTurn {
  BitmapTurn() ACQUIRE(CSBitmap) NO_THREAD_SAFETY_ANALYSIS {}
  ~BitmapTurn() RELEASE() NO_THREAD_SAFETY_ANALYSIS {}
  BitmapTurn(const BitmapTurn&) = delete;
  BitmapTurn& operator=(const BitmapTurn&) = delete;

  TaskQueue::Reservation slot = gPrintQueue.tasks.Reserve();
  platform::LockGuard bitmap{CSBitmap};
};

// Posts the blocks just stored into the kept slot; CSBitmap is held, so the
// task's range is exactly this call's blocks.
void PostBitmapTask(BitmapTurn& turn) REQUIRES(CSBitmap) {
  gPrintQueue.tasks.Post(turn.slot, TASK_PRINT_BITMAP, gPrintQueue.raster.WriteNo());
}

int EncodeAndPost(BitmapTurn& turn, const bitmap::MonoImage& image, const char* completeEntry)
    REQUIRES(CSBitmap) {
  if (!PrintRasterBitmapHeld(image, 0)) return HS_FAIL;
  PostBitmapTask(turn);
  PrinterLog(completeEntry);
  return HS_OK;
}

// The conversion has logged why it wrote nothing; a "monochrome.bmp" of an
// earlier call is never encoded. The rows' memory is kept for the next print.
int ConvertEncodeAndPost(BitmapTurn& turn, bitmap::ConvertResult converted,
                         const char* completeEntry) REQUIRES(CSBitmap) {
  const int result =
      converted.written ? EncodeAndPost(turn, converted.image, completeEntry) : HS_FAIL;
  KeepMonoRows(converted);
  return result;
}

int PrintJpeg(const char* path) {
  BitmapTurn turn;
  if (!StoreJpegBlocks(path)) return HS_FAIL;
  PostBitmapTask(turn);
  PrinterLog("PrintBitmapFile>>Send JPG format image into the task complete.\r\n");
  return HS_OK;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

int PrintBmp(const char* path) {
  uint8_t headers[bitmap::kHeadersSize];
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
    BitmapTurn turn;
    return ConvertEncodeAndPost(
        turn, ConvertToMonochromeHeld(path),
        "PrintBitmapFile>>>Print 24 bit format image to thread complete.\r\n");
  }
  if (bitCount == 1) {
    PrinterLog("PrintBitmapFile>>>Print monochrome bit format image to thread start.\r\n");
    BitmapTurn turn;
    if (!PrintRasterBitmapHeld(path, 0)) return HS_FAIL;
    PostBitmapTask(turn);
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
  bitmap::Workspace* work = PictureWorkspace();
  bitmap::Picture24* picture = JpegPicture();
  platform::JpegDecoder* decoder = JpegDecoder();
  if (work == nullptr || picture == nullptr || decoder == nullptr) {
    LogRefusal("no memory");
    return false;
  }
  bitmap::JpegConversion jpeg = bitmap::ConvertJpeg(path, *decoder, *picture, *work);
  PrinterLog("PrintBitmapFile>>>Start to send jpg image into the bitmap task.\r\n");
  if (jpeg.decoded == platform::JpegDecode::Refused) {
    LogRefusal("picture size out of range");
    return false;
  }
  if (jpeg.decoded != platform::JpegDecode::Decoded) {
    PrinterLog("PrintBitmapFile>>>The jpg format image load failed!\r\n");
    return false;
  }
  bitmap::ConvertResult& converted = jpeg.converted;
  if (!converted.written) LogConversionRefusal(converted.reason);
  const bool stored = converted.written && PrintRasterBitmapHeld(converted.image, 0);
  KeepMonoRows(converted);
  return stored;
}

int PrintBitmapFile(const char* path) {
  SharedFlagHold busy;
  if (!WaitForBitmapTurn(busy)) return HS_FAIL;
  if (!EnsurePrinterReady()) return HS_FAIL;
  if (path == nullptr) {
    LogRefusal("no file name");
    return HS_FAIL;
  }
  // Never further than one character past the longest name handled.
  const std::size_t length = strnlen(path, kMaxNameLength + 1);
  PrinterLog("PrintBitmapFile>>>BmpFileName:");
  PrinterLogText(LoggedName(path, length).c_str());
  PrinterLogText("\r\n");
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

}  // namespace kestrune::printer
