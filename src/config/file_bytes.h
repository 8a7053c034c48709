#pragma once
// Whole-file reads and writes in binary mode: the bytes on disk are the bytes
// in memory, with no line-end translation on either platform.
#include <string>
#include <string_view>

namespace kestrune::config {

// False when the file cannot be opened or read to its end.
bool ReadFileBytes(const std::string& path, std::string& bytes);

// Creates or truncates the file and writes all bytes; false when any step fails.
bool WriteFileBytes(const std::string& path, std::string_view bytes);

// Writes the bytes to a new file beside `path` and renames it over `path`, so
// that a reader (another process attaching at that moment) sees the old file
// or the whole new one, never a truncated one. False, with `path` untouched
// and nothing left behind, when any step fails.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes);

}  // namespace kestrune::config
