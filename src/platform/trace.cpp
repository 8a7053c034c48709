#include "platform/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/lock.h"
#include "platform/process.h"

namespace kestrune::platform {
namespace {

// Trivially destructible: threads that end, and the process itself at exit,
// run no destructor for it.
thread_local OsError tLastError;

constinit RecursiveLock gTraceLock{kResetInForkedChild};

void CopyText(char* to, std::size_t size, const char* from) {
  std::snprintf(to, size, "%s", from != nullptr ? from : "");
}

// Read at every trace so that a test (or a technician with a debugger) can
// turn it on without reloading the library.
bool TraceTarget(char* path, std::size_t size) {
  std::string value = EnvironmentValue("KESTRUNE_DEBUG");
  if (value.empty() || value == "0") return false;
  CopyText(path, size, value == "1" || value == "stderr" ? "" : value.c_str());
  return true;
}

}  // namespace

void RecordOsError(const char* call, const char* path) {
  RecordOsErrorCode(call, path, LastSystemErrorCode());
}

void RecordOsErrorCode(const char* call, const char* path, int code) {
  tLastError.code = code;
  CopyText(tLastError.call, sizeof tLastError.call, call);
  CopyText(tLastError.path, sizeof tLastError.path, path);
  if (!TraceEnabled()) return;
  char text[256];
  OsErrorText(code, text, sizeof text);
  Trace("%s %s: %s (error %d)", tLastError.call, tLastError.path, text, code);
}

OsError LastOsError() {
  return tLastError;
}

void ClearOsError() {
  tLastError = OsError{};
}

bool TraceEnabled() {
  char path[1024];
  return TraceTarget(path, sizeof path);
}

void Trace(const char* format, ...) {
  char path[1024];
  if (!TraceTarget(path, sizeof path)) return;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  LockGuard hold(gTraceLock);
  std::FILE* file = path[0] != '\0' ? std::fopen(path, "a") : stderr;
  if (file == nullptr) return;
  std::fprintf(file, "kestrune: %s\n", line);
  if (file != stderr)
    std::fclose(file);
  else
    std::fflush(stderr);
}

}  // namespace kestrune::platform
