#pragma once
// The two diagnostic logs. Entries are appended (and the file closed again) on
// the caller's thread; a log that is off or cannot be opened costs nothing more.
#include <cstddef>

namespace kestrune::config {

constexpr int LOG_PRINTER_TEXT = 0;
constexpr int LOG_SCALE_STAMPED = 1;
constexpr int LOG_PRINTER_STAMPED = 2;
constexpr int LOG_SCALE_TEXT = 11;

// True when entries of the kind are written now (its switch is "Enable"):
// callers that format an entry ask first, so that a log that is off costs no
// formatting either.
bool LogOn(int kind);
void WriteLog(int kind, const char* text);
void WriteLogData(int kind, const void* data, std::size_t length);

}  // namespace kestrune::config
