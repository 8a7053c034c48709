#include "platform/shared_memory.h"

#include <windows.h>

#include <string>

// A named file mapping in the session's local namespace, with the default
// security of the user's token. The kernel destroys it when its last handle
// closes (also for killed processes), and a new mapping is zero-filled.
namespace kestrune::platform {

bool SharedMemory::open(const char* name, std::size_t size) {
  close();
  std::string object = std::string("Local\\Kestrune_") + name;
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(size), object.c_str());
  if (mapping == nullptr) return false;
  void* block = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
  if (block == nullptr) {
    CloseHandle(mapping);
    return false;
  }
  data_ = block;
  size_ = size;
  handle_ = reinterpret_cast<intptr_t>(mapping);
  return true;
}

MappingHealth SharedMemory::health() const {
  return MappingHealth::Intact;
}

void SharedMemory::close() {
  if (data_ != nullptr) UnmapViewOfFile(data_);
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_)));
  data_ = nullptr;
  size_ = 0;
  handle_ = -1;
}

}  // namespace kestrune::platform
