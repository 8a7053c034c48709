#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/trace.h"

namespace kestrune::platform {
namespace {

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SharedDirectory(const std::string& directory, struct stat* st) {
  return ::stat(directory.c_str(), st) == 0 && S_ISDIR(st->st_mode) && (st->st_mode & S_IWOTH);
}

// The rule of the kernel's protected_symlinks, kept whatever the system's
// setting: in a directory everybody may write, only links of our own or of the
// directory's owner are followed.
bool PlantedLinkOnTheWay(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string step = path.substr(0, slash);
    struct stat directory {};
    struct stat link {};
    if (!SharedDirectory(ParentOf(step), &directory) || ::lstat(step.c_str(), &link) != 0) continue;
    if (S_ISLNK(link.st_mode) && link.st_uid != ::geteuid() && link.st_uid != directory.st_uid)
      return true;
  }
  return false;
}

int OpenFlags(const char* mode) {
  const bool update = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'w':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT;  // truncated once it is known to be ours
    case 'a':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
      return update ? O_RDWR : O_RDONLY;
  }
}

int Refuse(const std::string& path, int fd) {
  if (fd >= 0) ::close(fd);
  RecordOsErrorCode("open", path.c_str(), EPERM);
  errno = EPERM;
  return -1;
}

int OpenDescriptor(const std::string& path, const char* mode) {
  if (PlantedLinkOnTheWay(path)) return Refuse(path, -1);
  struct stat directory {};
  const bool shared = SharedDirectory(ParentOf(path), &directory);
  const int fd = ::open(path.c_str(),
                        OpenFlags(mode) | O_CLOEXEC | O_NOCTTY | (shared ? O_NOFOLLOW : 0), 0666);
  if (fd < 0) {
    RecordOsError("open", path.c_str());
    return -1;
  }
  struct stat file {};
  if (shared && (::fstat(fd, &file) != 0 || file.st_uid != ::geteuid())) return Refuse(path, fd);
  if (mode[0] == 'w' && ::ftruncate(fd, 0) != 0 && errno != EINVAL) {
    RecordOsError("ftruncate", path.c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::FILE* OpenFile(const std::string& path, const char* mode) {
  const int fd = OpenDescriptor(path, mode);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) ::close(fd);
  return file;
}

bool IsFollowedLink(const std::string& path) {
  struct stat link {};
  struct stat directory {};
  return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
         !SharedDirectory(ParentOf(path), &directory);
}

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
