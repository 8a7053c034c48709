#pragma once
// Whole files as bytes, read and written without any line-end translation.
#include <string>
#include <string_view>

namespace kestrune::test {

bool FileExists(const std::string& path);
std::string ReadBytes(const std::string& path);
// False when the file cannot be opened (missing, or held by a writer for a moment on Windows).
bool TryReadBytes(const std::string& path, std::string* bytes);
void WriteBytes(const std::string& path, std::string_view bytes);

}  // namespace kestrune::test
