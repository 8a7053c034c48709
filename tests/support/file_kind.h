#pragma once
// What lies at a name, for tests that plant links, folders, FIFOs and other
// users' files where the library writes, and check afterwards that each is
// still there as it was planted.
#include <filesystem>

namespace kestrune::test {

enum class FileKind { None, Regular, Link, Directory, Fifo };

// The entry at `path` itself: a link is not followed, a FIFO not waited on.
// Wine shows a POSIX symlink as the file it leads to; there a link is told by
// where it ends, and a dangling one shows as None.
FileKind KindAt(const std::filesystem::path& path);

// Whether the entry at `path` belongs to this process's user.
bool OwnedByUs(const std::filesystem::path& path);

// The permission bits of the file at `path` (0640), or -1 where files have
// none (Windows).
int PermissionBits(const std::filesystem::path& path);

// Holds a FIFO open for writing without waiting for a reader: a reader then
// waits for bytes rather than reading the end at once. Closing lets it read
// the end.
class FifoWriter {
 public:
  explicit FifoWriter(const std::filesystem::path& path);
  ~FifoWriter() { close(); }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

  bool opened() const { return handle_ != kNone; }
  void close();

 private:
  static constexpr long long kNone = -1;
  long long handle_ = kNone;
};

}  // namespace kestrune::test
