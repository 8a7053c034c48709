#pragma once
// The library under test loaded into this process (dlopen / LoadLibraryA),
// unloaded again when the object goes. The shared object is linked nodelete:
// there dlclose leaves it loaded (and the process counted) until exit.
#include <string>

namespace kestrune::test {

// Whether unloading runs the library's detach at once: FreeLibrary does; the
// shared object is linked nodelete, so dlclose leaves it loaded until exit.
bool UnloadRunsDetach();

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::string& path);
  ~LoadedLibrary() { unload(); }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  // The loader's reason when loading failed.
  const std::string& error() const { return error_; }
  void* handle() const { return handle_; }
  void* symbol(const std::string& name) const;
  void unload();

  // The named export as a function pointer of the given type (null if absent).
  template <class FunctionPointer>
  FunctionPointer function(const std::string& name) const {
    return reinterpret_cast<FunctionPointer>(symbol(name));
  }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace kestrune::test
