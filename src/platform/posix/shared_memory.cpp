#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/trace.h"

// Every process that maps the block holds a shared open-file-description lock
// on its first byte; the kernel drops it when the process ends, however it
// ends. A process that can take the lock exclusively is therefore the only user
// and clears what dead processes left behind, then keeps the shared lock.
namespace kestrune::platform {
namespace {

bool LockFirstByte(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  return fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0;
}

// Refuses an object that another user made (or made readable to others).
bool OwnedByUs(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  return st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// The block still under its name: the name may have been removed (and made
// anew by another process) between shm_open and the lock.
bool StillNamed(int fd, const std::string& path) {
  int named = shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0600);
  if (named < 0) return false;
  struct stat ours {
  }, theirs{};
  const bool same = fstat(fd, &ours) == 0 && fstat(named, &theirs) == 0 &&
                    ours.st_dev == theirs.st_dev && ours.st_ino == theirs.st_ino;
  ::close(named);
  return same;
}

}  // namespace

bool SharedMemory::open(const char* name, std::size_t size) {
  std::string path = "/kestrune-" + std::string(name) + "-uid" + std::to_string(geteuid());
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!openOnce(path.c_str(), size)) return false;
    if (StillNamed(static_cast<int>(handle_), path)) return true;
    Trace("shared memory %s: its name was removed while it was opened; opening it again",
          path.c_str());
    close();
  }
  return false;
}

bool SharedMemory::openOnce(const char* path, std::size_t size) {
  close();
  int fd = shm_open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    RecordOsError("shm_open", path);
    return false;
  }
  if (!OwnedByUs(fd)) {
    // Planted by another user, or opened to others: not ours to share.
    RecordOsErrorCode("shm_open", path, EPERM);
    ::close(fd);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || (static_cast<std::size_t>(st.st_size) < size &&
                              ftruncate(fd, static_cast<off_t>(size)) != 0)) {
    ::close(fd);
    return false;
  }
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (block == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  if (LockFirstByte(fd, F_WRLCK, false)) {
    std::memset(block, 0, size);
    LockFirstByte(fd, F_RDLCK, true);  // converts the exclusive lock in one step
  } else {
    LockFirstByte(fd, F_RDLCK, true);  // waits while a first user is clearing
  }
  data_ = block;
  size_ = size;
  handle_ = fd;
  return true;
}

MappingHealth SharedMemory::health() const {
  struct stat st {};
  if (handle_ < 0 || fstat(static_cast<int>(handle_), &st) != 0) return MappingHealth::Intact;
  if (st.st_nlink == 0) return MappingHealth::Unlinked;
  if (static_cast<std::size_t>(st.st_size) < size_) return MappingHealth::Short;
  return MappingHealth::Intact;
}

void SharedMemory::close() {
  if (data_ != nullptr) munmap(data_, size_);
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  data_ = nullptr;
  size_ = 0;
  handle_ = -1;
}

}  // namespace kestrune::platform
