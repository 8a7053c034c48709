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

}  // namespace kestrune::config
