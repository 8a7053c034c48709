#include "config/log.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "config/c_file.h"
#include "config/log_format.h"
#include "config/log_locks.h"
#include "config/settings.h"
#include "platform/file_system.h"
#include "platform/time.h"

namespace kestrune::config {

constinit platform::RecursiveLock CSScaleLog{platform::kResetInForkedChild};
constinit platform::RecursiveLock CSPrinterLog{platform::kResetInForkedChild};

namespace {

struct LogTarget {
  Setting onSwitch;
  Setting fileName;
  platform::RecursiveLock* lock;
  bool stamped;
  bool wholeData;  // WriteLogData writes all `length` bytes, zeros included
};

std::optional<LogTarget> TargetOf(int kind) {
  switch (kind) {
    case LOG_PRINTER_TEXT:
      return LogTarget{Setting::PrinterAutolog, Setting::PrinterLogFileName, &CSPrinterLog, false,
                       true};
    case LOG_SCALE_STAMPED:
      return LogTarget{Setting::ScaleAutolog, Setting::ScaleLogFileName, &CSScaleLog, true, false};
    case LOG_PRINTER_STAMPED:
      return LogTarget{Setting::PrinterAutolog, Setting::PrinterLogFileName, &CSPrinterLog, true,
                       true};
    case LOG_SCALE_TEXT:
      return LogTarget{Setting::ScaleAutolog, Setting::ScaleLogFileName, &CSScaleLog, false, false};
    default:
      return std::nullopt;
  }
}

// One reading of the clock gives both the stamp and the month of the file name.
void Append(const LogTarget& target, std::string_view message) {
  if (!SettingIsEnable(target.onSwitch))
    return;  // before the clock: a log that is off costs nothing
  const platform::LocalTime now = platform::Time().localNow();
  const std::string path = platform::LocalFilePath(LogFileName(GetSetting(target.fileName), now));
  if (path.empty())
    return;  // a drive this system does not have, as on a Windows terminal without it
  std::string entry = target.stamped ? LogStamp(now) : std::string();
  entry.append(message);
  const std::string bytes = WithCrLf(entry);

  platform::LockGuard hold(*target.lock);
  // The library translates line ends itself, so the file is opened in binary
  // mode everywhere and the bytes are the same on both platforms. A new log
  // is for its owner and group only: it holds every printed byte.
  CFile file = OpenCFile(path, "ab", platform::FileRole::Log);
  if (!file) return;  // the entry is lost; logging never fails an operation
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
}

// Text up to its first zero, never past `length`.
std::string_view TextSegment(const char* data, std::size_t length) {
  const void* zero = std::memchr(data, 0, length);
  return {data, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - data) : length};
}

}  // namespace

bool LogOn(int kind) {
  const auto target = TargetOf(kind);
  return target && SettingIsEnable(target->onSwitch);
}

void WriteLog(int kind, const char* text) {
  try {
    if (auto target = TargetOf(kind)) Append(*target, text ? text : "");
  } catch (...) {  // out of memory: the entry is dropped
  }
}

void WriteLogData(int kind, const void* data, std::size_t length) {
  try {
    auto target = TargetOf(kind);
    if (!target) return;
    const char* bytes = data ? static_cast<const char*>(data) : "";
    if (!data) length = 0;
    Append(*target,
           target->wholeData ? std::string_view(bytes, length) : TextSegment(bytes, length));
  } catch (...) {  // out of memory: the entry is dropped
  }
}

}  // namespace kestrune::config
