#pragma once
// Pure formatting of log entries: monthly file names, time stamps and the
// line-end translation that gives both platforms the same bytes on disk.
#include <string>
#include <string_view>

#include "platform/time.h"

namespace kestrune::config {

// The setting's text without its last four characters (normally ".txt"; a text
// shorter than that contributes nothing), then "year-month" and ".txt":
// "D:\\Scalelog.txt" in September 2024 gives "D:\\Scalelog2024-09.txt".
std::string LogFileName(std::string_view setting, const platform::LocalTime& when);

// "2024-09-26 14:03:07:  " (colon and two spaces at the end).
std::string LogStamp(const platform::LocalTime& when);

// Every LF becomes CR LF, as a text-mode file stores it; no other byte changes.
std::string WithCrLf(std::string_view bytes);

}  // namespace kestrune::config
