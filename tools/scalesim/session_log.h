#pragma once
// The board's side of a session folder: DIR/scale-events.tsv, one event a
// line, in the form the session page reads (tools/receipt/tsv_events.h): UTC
// time, kind, text with its control bytes escaped. Kinds: "command" (a line
// the library sent, without its CR LF; an empty one for a bare CR LF),
// "reply" (what the board answered), "control" (a setting changed through
// the control port, such as "set load 1.235") and "frames": a run of the same
// streamed frame, at the time of its first frame, as "24 frames in 2.300 s:
// WGT:101.235P00.000" (the frame without its CR LF; raw bytes are runs too,
// noise as "5 ticks in 0.400 s: noise, 32 bytes without a line end"). A run is written when it
// ends: another frame, any other event, the end of the simulator.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace kestrune::scalesim {

class SessionLog {
 public:
  explicit SessionLog(std::string dir) : dir_(std::move(dir)) {}
  ~SessionLog();
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;

  // Makes the folder. False with *error.
  bool open(std::string* error);
  // Bytes from the line; every line ending in CR LF is one command.
  void received(std::string_view bytes);
  void replied(std::string_view bytes);
  // A control line and its reply; changes that succeeded are kept.
  void controlled(std::string_view line, std::string_view reply);
  // What one tick of the stream sent: a frame, or noise.
  void streamed(std::string_view bytes, bool noise);
  // The stream has stopped (the device unplugged): the run ends here.
  void streamStopped();

 private:
  using Clock = std::chrono::system_clock;
  struct Run {
    std::string text;  // empty: no run
    bool noise = false;
    size_t frames = 0;
    Clock::time_point first;
    Clock::time_point last;
  };

  void append(const char* kind, std::string_view text, Clock::time_point when = Clock::now());
  void endRun();

  std::string dir_;
  std::mutex mutex_;  // the reader, the sender and control clients all write
  std::string line_;  // a command not ended yet
  Run run_;
};

}  // namespace kestrune::scalesim
