#include <dlfcn.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/system.h"
#include "config/settings.h"
#include "kestrune/kestrune.h"
#include "platform/posix/serial_port_name.h"

namespace kestrune::cli {
namespace {

// What a file looked like before the library was loaded.
struct FileMark {
  bool exists;
  dev_t device;
  ino_t inode;
  timespec written;
  off_t size;
};

struct EarlyMarks {
  bool taken;
  char paths[2][4096];
  FileMark marks[2];
};

// Filled before any constructor of a loaded library has run, so plain data.
constinit EarlyMarks gEarly{};

FileMark Mark(const char* path) {
  struct stat status {};
  if (::stat(path, &status) != 0) return {};
  return {true, status.st_dev, status.st_ino, status.st_mtim, status.st_size};
}

bool Same(const FileMark& a, const FileMark& b) {
  return a.exists == b.exists &&
         (!a.exists ||
          (a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.written.tv_sec == b.written.tv_sec && a.written.tv_nsec == b.written.tv_nsec));
}

// The library writes its configuration file while it is being loaded (when
// the file is missing or broken): the executable's pre-initialisers run
// before that, so the files beside the library are looked at here first.
// The C library's environment is not set up yet here: the variable the library
// will read is taken from the process's own, as secure_getenv would take it.
const char* NamedConfiguration(char** environment) {
  if (environment == nullptr || ::getauxval(AT_SECURE) != 0) return nullptr;
  const std::size_t length = std::strlen(config::kConfigurationVariable);
  for (char** entry = environment; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, config::kConfigurationVariable, length) == 0 &&
        (*entry)[length] == '=')
      return *entry + length + 1;
  return nullptr;
}

void MarkBeforeLibraryLoad(int, char**, char** environment) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&read_standard), &info) == 0 || info.dli_fname == nullptr)
    return;
  const char* slash = std::strrchr(info.dli_fname, '/');
  int folder = slash == nullptr ? 0 : static_cast<int>(slash - info.dli_fname + 1);
  const char* named = NamedConfiguration(environment);
  const char* suffixes[] = {"", ".broken"};
  for (int i = 0; i < 2; ++i) {
    if (named != nullptr && named[0] != '\0')
      std::snprintf(gEarly.paths[i], sizeof gEarly.paths[i], "%s%s", named, suffixes[i]);
    else
      std::snprintf(gEarly.paths[i], sizeof gEarly.paths[i], "%.*sDalvexKestrune.xml%s", folder,
                    info.dli_fname, suffixes[i]);
    gEarly.marks[i] = Mark(gEarly.paths[i]);
  }
  gEarly.taken = true;
}

__attribute__((section(".preinit_array"),
               used)) void (*const kMarkBeforeLibraryLoad)(int, char**,
                                                           char**) = MarkBeforeLibraryLoad;

volatile std::sig_atomic_t gStop = 0;

void OnStop(int) {
  gStop = 1;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string SystemPath(const std::string& utf8) {
  return utf8;
}

void SleepMs(int ms) {
  timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

long long MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string LibraryFile() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&read_standard), &info) == 0 || info.dli_fname == nullptr)
    return {};
  return info.dli_fname;
}

char PathSeparator() {
  return '/';
}

std::string SerialDeviceName(unsigned portNumber) {
  return platform::SerialDevicePath(portNumber);
}

bool BusyError(int code) {
  return code == EBUSY || code == EWOULDBLOCK || code == EAGAIN;
}

bool WrittenAtLoad(const std::string& path) {
  if (!gEarly.taken) return false;
  for (int i = 0; i < 2; ++i)
    if (path == gEarly.paths[i]) return !Same(gEarly.marks[i], Mark(path.c_str()));
  return false;
}

void CatchStop() {
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
}

bool StopRequested() {
  return gStop != 0;
}

}  // namespace kestrune::cli
