#include "base/module_directory.h"

#include <cstring>

#include "platform/module_path.h"

namespace kestrune {
namespace {

// A heap copy behind a plain pointer, set at process attach: no static
// constructor or destructor of the library touches it, and its length is the
// path's, however deep the folder (the Windows backend's path is MAX_PATH long
// at most).
constinit char* gModuleDirectory = nullptr;

}  // namespace

std::string ModuleDirectory() {
  return gModuleDirectory != nullptr ? gModuleDirectory : "";
}

void SetModuleDirectoryFromPath(const std::string& modulePath) {
  std::size_t end = modulePath.rfind(platform::PathSeparator());
  std::size_t length = end == std::string::npos ? 0 : end + 1;
  char* directory = new char[length + 1];
  std::memcpy(directory, modulePath.data(), length);
  directory[length] = '\0';
  delete[] gModuleDirectory;
  gModuleDirectory = directory;
}

void ForgetModuleDirectory() {
  delete[] gModuleDirectory;
  gModuleDirectory = nullptr;
}

}  // namespace kestrune
