#pragma once
// The session folder's event files: one event a line, its UTC time (ISO 8601
// with milliseconds, so that the texts sort in time order), its kind and its
// text, separated by tabs. In the text a backslash, tab, CR and LF are
// written \\, \t, \r and \n, other control bytes \xHH. The scale-board
// simulator writes "scale-events.tsv" in this form, the printer's session
// "receipts.tsv".
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::receipt {

struct Event {
  std::string time;
  std::string kind;
  std::string text;  // escaped as in the file
};

// The time now, for example "2026-12-30T09:28:39.123Z".
std::string UtcTimestamp();
// The text with its control bytes escaped.
std::string EscapeEventText(std::string_view text);
// Appends one line (the text escaped); false when the file cannot be written.
bool AppendEvent(const std::string& path, const std::string& kind, std::string_view text);
// The events of a file in its order; none when it is missing. Lines without
// three fields are left out.
std::vector<Event> ReadEvents(const std::string& path);

}  // namespace kestrune::receipt
