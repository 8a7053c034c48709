#pragma once
// What went wrong below the fixed log texts. Every failed platform call keeps
// the call, the path it was made on and the operating system's error code for
// its thread; an opt-in trace (KESTRUNE_DEBUG, as LIBUSB_DEBUG and
// LIBSERIALPORT_DEBUG) writes these details, and the subsystems' own notes, to
// standard error or to a file. Never to the two diagnostic logs.
//
//   KESTRUNE_DEBUG unset, empty or "0"   no trace
//   KESTRUNE_DEBUG=1 (or "stderr")       standard error
//   KESTRUNE_DEBUG=<path>                appended to that file
#include <cstddef>

namespace kestrune::platform {

struct OsError {
  int code = 0;         // errno on POSIX, GetLastError() on Windows
  char call[32] = {};   // "open", "tcsetattr", "CreateFileA", ...
  char path[260] = {};  // device or file the call was made on; may be empty
};

// Records the calling thread's current errno / GetLastError() for `call` on
// `path` (either may be null), and traces it.
void RecordOsError(const char* call, const char* path);
// The same with a code the caller already has.
void RecordOsErrorCode(const char* call, const char* path, int code);
// The last failure recorded on this thread (code 0 when there was none).
OsError LastOsError();
void ClearOsError();

// The operating system's text for an error code.
void OsErrorText(int code, char* text, std::size_t size);

bool TraceEnabled();
// One line of trace ("kestrune: " is put in front, a line end after).
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kestrune::platform
