#pragma once
#include <string>

namespace kestrune::platform {

// UTF-8 to the system's narrow code page and back (the ANSI code page on
// Windows; POSIX terminals run in UTF-8, so the text is kept as it is).
std::string Utf8ToNarrow(const std::string& utf8);
std::string NarrowToUtf8(const std::string& narrow);

}  // namespace kestrune::platform
