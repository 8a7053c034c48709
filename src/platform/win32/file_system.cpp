#include "platform/file_system.h"

#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/trace.h"

namespace kestrune::platform {

bool SyncFile(std::FILE* file) {
  if (std::fflush(file) != 0) {
    RecordOsErrorCode("fflush", nullptr, errno);
    return false;
  }
  if (_commit(_fileno(file)) != 0) {
    RecordOsErrorCode("_commit", nullptr, errno);
    return false;
  }
  return true;
}

bool RenameOver(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  RecordOsError("MoveFileExA", to);
  return false;
}

std::string LocalFilePath(const std::string& path) {
  return path;
}

}  // namespace kestrune::platform
