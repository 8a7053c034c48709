#include "base/module_directory.h"

#include <cstring>

#include "platform/module_path.h"

namespace kestrune {
namespace {

// Fixed storage: attach may run before the library's constructors.
constexpr std::size_t kMaxPath = 260;
char gModuleDirectory[kMaxPath + 1] = {};

}  // namespace

std::string ModuleDirectory() { return gModuleDirectory; }

void SetModuleDirectoryFromPath(const std::string& modulePath) {
  std::string path = modulePath.substr(0, kMaxPath);
  std::size_t end = path.rfind(platform::PathSeparator());
  std::string directory = end == std::string::npos ? std::string() : path.substr(0, end + 1);
  std::memset(gModuleDirectory, 0, sizeof gModuleDirectory);
  std::memcpy(gModuleDirectory, directory.data(), directory.size());
}

}  // namespace kestrune
