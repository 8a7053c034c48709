#pragma once
#include <string>

namespace kestrune {

// Directory of the library file, up to and including its last path separator
// (empty when the path has none). Captured at process attach.
std::string ModuleDirectory();

// Takes the directory from a full file path, as process attach does.
void SetModuleDirectoryFromPath(const std::string& modulePath);

// Frees the copy when the library is unloaded from a process that goes on.
void ForgetModuleDirectory();

}  // namespace kestrune
