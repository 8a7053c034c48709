#include <windows.h>

#include "cli/system.h"
#include "kestrune/kestrune.h"

namespace kestrune::cli {

void SleepMs(int ms) {
  Sleep(static_cast<DWORD>(ms));
}

std::string LibraryFile() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&read_standard), &module))
    return {};
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}

char PathSeparator() {
  return '\\';
}

}  // namespace kestrune::cli
