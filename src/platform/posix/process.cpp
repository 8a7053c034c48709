#include "platform/process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrune::platform {
namespace {

// Reads state and start time (clock ticks after boot) of the process's first
// thread, whose start is the process's, from /proc/<pid>/task/<pid>/stat:
// qemu-user answers a process's reading of its own /proc/<pid>/stat itself,
// with a start time a tick off what every other process reads there.
bool ReadStat(unsigned pid, char* state, unsigned long long* start) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%u/task/%u/stat", pid, pid);
  FILE* file = std::fopen(path, "re");
  if (file == nullptr) return false;
  char line[1024] = {};
  size_t length = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  line[length] = '\0';
  const char* rest = std::strrchr(line, ')');  // the command name may hold spaces
  if (rest == nullptr) return false;
  // Fields after the name: state (3), then ppid ... starttime (22).
  return std::sscanf(
             rest + 1,
             " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
             state, start) == 2;
}

uint64_t MakeToken(unsigned pid, unsigned long long start) {
  return (static_cast<uint64_t>(pid) << 32) | static_cast<uint32_t>(start + 1);
}

}  // namespace

uint64_t CurrentProcessToken() {
  char state = 0;
  unsigned long long start = 0;
  unsigned pid = static_cast<unsigned>(getpid());
  ReadStat(pid, &state, &start);
  return MakeToken(pid, start);
}

bool ProcessAlive(uint64_t token) {
  char state = 0;
  unsigned long long start = 0;
  unsigned pid = static_cast<unsigned>(token >> 32);
  if (!ReadStat(pid, &state, &start)) return false;
  if (state == 'Z' || state == 'X') return false;
  return MakeToken(pid, start) == token;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace kestrune::platform

#include <cerrno>

#include "platform/trace.h"

namespace kestrune::platform {

int LastSystemErrorCode() {
  return errno;
}

void OsErrorText(int code, char* text, std::size_t size) {
  std::snprintf(text, size, "%s", std::strerror(code));
}

}  // namespace kestrune::platform
