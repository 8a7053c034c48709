#include "config/file_bytes.h"

#include <atomic>
#include <cstdio>
#include <utility>

#include "config/c_file.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace kestrune::config {
namespace {

constinit std::atomic<unsigned> gTemporaryCount{0};

// Unique among the processes and threads that may write the same file at once.
std::string TemporaryPathBeside(const std::string& path) {
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%llx-%u.tmp",
                static_cast<unsigned long long>(platform::CurrentProcessToken()),
                gTemporaryCount.fetch_add(1, std::memory_order_relaxed));
  return path + suffix;
}

bool WriteAll(std::FILE* file, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes) {
  CFile file = OpenCFile(path, "rb");
  if (!file) return false;
  std::string content;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) content.append(chunk, got);
  if (std::ferror(file.get())) return false;
  bytes = std::move(content);
  return true;
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  CFile file = OpenCFile(path, "wb");
  if (!file) return false;
  bool written = WriteAll(file.get(), bytes);
  // fclose flushes, so its result tells whether the bytes reached the file.
  return std::fclose(file.release()) == 0 && written;
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes) {
  const std::string temporary = TemporaryPathBeside(path);
  CFile file = OpenCFile(temporary, "wb");
  if (!file) return false;  // the open has recorded why
  bool written = WriteAll(file.get(), bytes) && platform::SyncFile(file.get());
  written = std::fclose(file.release()) == 0 && written;
  if (written && platform::RenameOver(temporary.c_str(), path.c_str())) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace kestrune::config
