#include "printer/monochrome_conversion.h"

#include <string>
#include <utility>

#include "platform/lock.h"
#include "printer/picture_memory.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"

namespace kestrune::printer {
namespace {

template <typename Source>
bitmap::ConvertResult Convert(const Source& source) REQUIRES(CSBitmap) {
  bitmap::Workspace scratch;
  bitmap::ConvertResult result = bitmap::ConvertToMonochrome(source, PictureWorkspaceOr(scratch));
  if (!result.written) LogConversionRefusal(result.reason);
  return result;
}

}  // namespace

bitmap::ConvertResult ConvertToMonochrome(const char* sourcePath) {
  platform::LockGuard hold(CSBitmap);
  return Convert(sourcePath);
}

bitmap::ConvertResult ConvertToMonochrome(const bitmap::Picture24& picture) {
  platform::LockGuard hold(CSBitmap);
  return Convert(picture);
}

bitmap::ConvertResult ConvertToMonochromeHeld(const char* sourcePath) {
  return Convert(sourcePath);
}

void LogConversionRefusal(bitmap::ImageRefusal reason) {
  PrinterLog(("ConvertToMonochrome>>>Refused: " + std::string(bitmap::RefusalText(reason)) + "\r\n")
                 .c_str());
}

void KeepMonoRows(bitmap::ConvertResult& converted) {
  if (bitmap::Workspace* work = PictureWorkspace())
    work->monoRows = std::move(converted.image.rows);
}

}  // namespace kestrune::printer
