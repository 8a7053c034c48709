#include "platform/file_system.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "platform/trace.h"

namespace kestrune::platform {

bool SyncFile(std::FILE* file) {
  if (std::fflush(file) != 0) {
    RecordOsError("fflush", nullptr);
    return false;
  }
  if (::fsync(::fileno(file)) != 0) {
    RecordOsError("fsync", nullptr);
    return false;
  }
  return true;
}

bool RenameOver(const char* from, const char* to) {
  if (std::rename(from, to) == 0) return true;
  RecordOsError("rename", to);
  return false;
}

std::string LocalFilePath(const std::string& path) {
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
    return {};
  std::string local = path;
  for (char& c : local)
    if (c == '\\') c = '/';
  return local;
}

}  // namespace kestrune::platform
