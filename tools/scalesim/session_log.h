#pragma once
// The board's side of a session folder: DIR/scale-events.tsv, one event a
// line, in the form the session page reads (tools/receipt/tsv_events.h): UTC
// time, kind, text with its control bytes escaped. Kinds: "command" (a line
// the library sent, without its CR LF), "reply" (what the board answered,
// streamed frames left out) and "control" (a setting changed through the
// control port, such as "set weight 01.235").
#include <mutex>
#include <string>
#include <string_view>

namespace kestrune::scalesim {

class SessionLog {
 public:
  explicit SessionLog(std::string dir) : dir_(std::move(dir)) {}

  // Makes the folder. False with *error.
  bool open(std::string* error);
  // Bytes from the line; every line ending in CR LF is one command.
  void received(std::string_view bytes);
  void replied(std::string_view bytes);
  // A control line and its reply; changes that succeeded are kept.
  void controlled(std::string_view line, std::string_view reply);

 private:
  void append(const char* kind, std::string_view text);

  std::string dir_;
  std::mutex mutex_;  // the reader, the sender and control clients all write
  std::string line_;  // a command not ended yet
};

}  // namespace kestrune::scalesim
