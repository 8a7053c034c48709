#include "cli/printer_log_watch.h"

#include <cstdio>

#include "config/log_format.h"
#include "platform/file_system.h"
#include "platform/time.h"

namespace kestrune::cli {
namespace {

long long FileSize(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  std::fseek(file, 0, SEEK_END);
  long long size = std::ftell(file);
  std::fclose(file);
  return size < 0 ? 0 : size;
}

std::string ReadFrom(const std::string& path, long long offset) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0) {
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
      bytes.append(chunk, got);
  }
  std::fclose(file);
  return bytes;
}

}  // namespace

PrinterLogWatch::PrinterLogWatch(const Configuration& configuration)
    : setting_(configuration.value(config::Setting::PrinterLogFileName)) {
  const std::string& on = configuration.value(config::Setting::PrinterAutolog);
  if (on != "Enable") {
    why_ = "the printer log is off (POSPrinter/Autolog is \"" + on + "\")";
    return;
  }
  std::string path = currentPath();
  if (path.empty()) {
    why_ =
        "the printer log names a drive that this system does not have (POSPrinter/logFileName "
        "is \"" +
        setting_ + "\")";
    return;
  }
  files_.emplace_back(path, FileSize(path));
}

std::string PrinterLogWatch::currentPath() const {
  return platform::LocalFilePath(config::LogFileName(setting_, platform::Time().localNow()));
}

std::string PrinterLogWatch::appended() {
  if (!available()) return {};
  std::string path = currentPath();
  bool known = false;
  for (const auto& file : files_) known = known || file.first == path;
  if (!known) files_.emplace_back(path, 0);  // a new month began meanwhile
  std::string text;
  for (const auto& [name, offset] : files_) text += ReadFrom(name, offset);
  return text;
}

}  // namespace kestrune::cli
