#include "platform/file_system.h"

#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/trace.h"

namespace kestrune::platform {

// A folder that every user may write is not the Windows way; the rights of the
// folders the settings name decide.
std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

// Windows opens through every symbolic link (a reparse point on the file).
bool IsFollowedLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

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

// A reader that has the file open without delete sharing (C stdio opens it so)
// makes the rename fail for the moment it reads; retry a little while, as
// SQLite's Windows layer does, instead of giving up on a file that is free
// again a millisecond later.
bool Transient(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

bool RenameOver(const char* from, const char* to) {
  constexpr int kAttempts = 40;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if (!Transient(error) || attempt == kAttempts) {
      RecordOsErrorCode("MoveFileExA", to, static_cast<int>(error));
      return false;
    }
    Sleep(static_cast<DWORD>(attempt < 10 ? attempt : 10));
  }
}

std::string LocalFilePath(const std::string& path) {
  return path;
}

}  // namespace kestrune::platform
