#include "config/file_bytes.h"

#include <utility>

#include "config/c_file.h"

namespace kestrune::config {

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
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // fclose flushes, so its result tells whether the bytes reached the file.
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace kestrune::config
