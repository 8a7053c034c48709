#include <windows.h>
// shellapi.h after windows.h: CommandLineToArgvW.
#include <shellapi.h>

#include <csignal>
#include <cstdio>

#include "cli/system.h"
#include "kestrune/kestrune.h"
#include "platform/codepage.h"

namespace kestrune::cli {
namespace {

volatile std::sig_atomic_t gStop = 0;

void OnStop(int) {
  gStop = 1;
}

unsigned long long Ticks(const FILETIME& time) {
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::string Utf8(const wchar_t* text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.pop_back();  // the terminating zero
  return out;
}

}  // namespace

// The C runtime split the same command line into argv; should the two splits
// ever differ, the narrow arguments are taken from the ANSI code page.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  std::vector<std::string> words;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr && count == argc) {
    for (int i = 0; i < count; ++i) words.push_back(Utf8(wide[i]));
  } else {
    for (int i = 0; i < argc; ++i) words.push_back(platform::NarrowToUtf8(argv[i]));
  }
  if (wide != nullptr) LocalFree(wide);
  return words;
}

std::string SystemPath(const std::string& utf8) {
  return platform::Utf8ToNarrow(utf8);
}

void SleepMs(int ms) {
  Sleep(static_cast<DWORD>(ms));
}

long long MonotonicMs() {
  return static_cast<long long>(GetTickCount64());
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

// As the library names them: only COM1..COM9 are reserved DOS names.
std::string SerialDeviceName(unsigned portNumber) {
  char name[16];
  std::snprintf(name, sizeof name, portNumber > 9 ? "\\\\.\\COM%u" : "COM%u", portNumber);
  return name;
}

bool BusyError(int code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
}

// The DLL is loaded before any code of the tool runs, so a file it wrote then
// is one written after this process was created.
bool WrittenAtLoad(const std::string& path) {
  FILETIME created{}, exited{}, kernel{}, user{};
  WIN32_FILE_ATTRIBUTE_DATA file{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user) ||
      !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &file))
    return false;
  return Ticks(file.ftLastWriteTime) >= Ticks(created);
}

void CatchStop() {
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
}

bool StopRequested() {
  return gStop != 0;
}

}  // namespace kestrune::cli
