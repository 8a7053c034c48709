#include "support/file_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrune::test {

FileKind KindAt(const std::filesystem::path& path) {
  struct stat entry {};
  if (lstat(path.c_str(), &entry) != 0) return FileKind::None;
  if (S_ISLNK(entry.st_mode)) return FileKind::Link;
  if (S_ISDIR(entry.st_mode)) return FileKind::Directory;
  if (S_ISFIFO(entry.st_mode)) return FileKind::Fifo;
  return S_ISREG(entry.st_mode) ? FileKind::Regular : FileKind::None;
}

bool OwnedByUs(const std::filesystem::path& path) {
  struct stat entry {};
  return lstat(path.c_str(), &entry) == 0 && entry.st_uid == geteuid();
}

int PermissionBits(const std::filesystem::path& path) {
  struct stat entry {};
  return lstat(path.c_str(), &entry) == 0 ? static_cast<int>(entry.st_mode & 07777) : 0;
}

FifoWriter::FifoWriter(const std::filesystem::path& path)
    : handle_(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}

void FifoWriter::close() {
  if (handle_ != kNone) ::close(static_cast<int>(handle_));
  handle_ = kNone;
}

}  // namespace kestrune::test
