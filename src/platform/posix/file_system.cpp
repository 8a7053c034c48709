#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/file_descriptor.h"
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

// Logs and working files hold receipts: not for every user to read.
mode_t CreationMode(FileRole role) {
  return role == FileRole::Log || role == FileRole::Working ? 0640 : 0666;
}

int Refuse(const std::string& path, int fd, const char* reason) {
  if (fd >= 0) ::close(fd);
  Trace("%s refused: %s", path.c_str(), reason);
  RecordOsErrorCode("open", path.c_str(), EPERM);
  errno = EPERM;
  return -1;
}

// Opens without waiting (O_NONBLOCK: a FIFO would wait for its other end) and
// keeps only a regular file, then reads and writes it as usual.
int OpenRegular(const std::string& path, int flags, FileRole role, struct stat* file) {
  const int fd =
      ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, CreationMode(role));
  if (fd < 0) {
    RecordOsError("open", path.c_str());
    return -1;
  }
  if (::fstat(fd, file) != 0) {
    RecordOsError("fstat", path.c_str());
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(file->st_mode)) return Refuse(path, fd, "not a regular file");
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    RecordOsError("fcntl", path.c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

bool OursAlone(const struct stat& file) {
  return file.st_uid == ::geteuid() && file.st_nlink == 1;
}

// A file of ours at the name gives way to a new one (written anew rather than
// truncated: some file systems flush a truncated file when it is closed);
// anything else there stays, and the open is refused.
bool ClearWorkingName(const std::string& path) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0) {
    if (errno == ENOENT) return true;
    RecordOsError("lstat", path.c_str());
    return false;
  }
  if (!S_ISREG(entry.st_mode) || entry.st_uid != ::geteuid()) {
    Refuse(path, -1, "not a regular file of ours");
    return false;
  }
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  RecordOsError("unlink", path.c_str());
  return false;
}

// O_NOFOLLOW and O_EXCL: the last step is never a link, and a name that
// appears between the unlink and the open is not ours to write.
int OpenWorking(const std::string& path, const char* mode) {
  if (PlantedLinkOnTheWay(path)) return Refuse(path, -1, "planted link on the way");
  int flags = OpenFlags(mode) | O_NOFOLLOW;
  if (mode[0] == 'w') {
    if (!ClearWorkingName(path)) return -1;
    flags |= O_EXCL;
  }
  struct stat file {};
  const int fd = OpenRegular(path, flags, FileRole::Working, &file);
  if (fd >= 0 && !OursAlone(file)) return Refuse(path, fd, "not a file of ours alone");
  return fd;
}

int OpenNamed(const std::string& path, const char* mode, FileRole role) {
  const bool guarded = role != FileRole::Picture;
  if (guarded && PlantedLinkOnTheWay(path)) return Refuse(path, -1, "planted link on the way");
  struct stat directory {};
  const bool shared = guarded && SharedDirectory(ParentOf(path), &directory);
  struct stat file {};
  const int fd = OpenRegular(path, OpenFlags(mode) | (shared ? O_NOFOLLOW : 0), role, &file);
  if (fd < 0) return -1;
  if (shared && file.st_uid != ::geteuid()) return Refuse(path, fd, "another user's file");
  if (mode[0] == 'w' && ::ftruncate(fd, 0) != 0) {
    RecordOsError("ftruncate", path.c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int OpenFileDescriptor(const std::string& path, const char* mode, FileRole role) {
  return role == FileRole::Working ? OpenWorking(path, mode) : OpenNamed(path, mode, role);
}

std::FILE* OpenFile(const std::string& path, const char* mode, FileRole role) {
  const int fd = OpenFileDescriptor(path, mode, role);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) ::close(fd);
  return file;
}

void RemoveWorkingFile(const std::string& path) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode) || entry.st_uid != ::geteuid())
    return;
  if (::unlink(path.c_str()) != 0) RecordOsError("unlink", path.c_str());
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
