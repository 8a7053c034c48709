#include "harness/loaded_library.h"

#include <dlfcn.h>

namespace kestrune::test {

LoadedLibrary::LoadedLibrary(const std::string& path) {
  // RTLD_LOCAL keeps two copies loaded by one test apart.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    error_ = reason ? reason : "dlopen failed";
  }
}

void* LoadedLibrary::symbol(const std::string& name) const {
  return handle_ == nullptr ? nullptr : dlsym(handle_, name.c_str());
}

void LoadedLibrary::unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

bool UnloadRunsDetach() {
  return false;
}

}  // namespace kestrune::test
