#pragma once
// The descriptor behind OpenFile, for the POSIX code that reads with read(2)
// rather than through stdio (the JPEG decoder).
#include <string>

#include "platform/file_system.h"

namespace kestrune::platform {

// Opens as OpenFile does; the descriptor, or -1 with the reason traced.
int OpenFileDescriptor(const std::string& path, const char* mode, FileRole role = FileRole::Named);

}  // namespace kestrune::platform
