#include "platform/module_path.h"

#include <dlfcn.h>

namespace kestrune::platform {

std::string ModuleFilePath() {
  Dl_info info{};
  // The address of this function lies inside the library file itself.
  if (dladdr(reinterpret_cast<void*>(&ModuleFilePath), &info) == 0 || info.dli_fname == nullptr)
    return {};
  return info.dli_fname;
}

char PathSeparator() {
  return '/';
}

}  // namespace kestrune::platform
