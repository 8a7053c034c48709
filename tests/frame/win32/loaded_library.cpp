#include "harness/loaded_library.h"

#include <windows.h>

namespace kestrune::test {

LoadedLibrary::LoadedLibrary(const std::string& path) {
  handle_ = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
  if (handle_ == nullptr) error_ = "LoadLibraryA failed, error " + std::to_string(GetLastError());
}

void* LoadedLibrary::symbol(const std::string& name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name.c_str()));
}

void LoadedLibrary::unload() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

bool UnloadRunsDetach() {
  return true;
}

}  // namespace kestrune::test
