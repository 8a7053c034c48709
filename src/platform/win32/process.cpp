#include "platform/process.h"

#include <windows.h>

namespace kestrune::platform {
namespace {

uint32_t CreationStamp(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return created.dwLowDateTime | 1u;
}

}  // namespace

uint64_t CurrentProcessToken() {
  return (static_cast<uint64_t>(GetCurrentProcessId()) << 32) | CreationStamp(GetCurrentProcess());
}

bool ProcessAlive(uint64_t token) {
  DWORD pid = static_cast<DWORD>(token >> 32);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE &&
               CreationStamp(process) == static_cast<uint32_t>(token);
  CloseHandle(process);
  return alive;
}

std::string EnvironmentValue(const char* name) {
  char buffer[1024];
  DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return {};
  return std::string(buffer, length);
}

}  // namespace kestrune::platform

#include <cstdio>

#include "platform/trace.h"

namespace kestrune::platform {

int LastSystemErrorCode() {
  return static_cast<int>(GetLastError());
}

void OsErrorText(int code, char* text, std::size_t size) {
  DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(code), 0, text, static_cast<DWORD>(size), nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
    text[--length] = '\0';
  if (length == 0) std::snprintf(text, size, "system error %d", code);
}

}  // namespace kestrune::platform
