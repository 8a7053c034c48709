#pragma once
// A simulator program started by the test itself, with its standard output on
// a pipe, and a raw writer on its pseudo-terminal: the library's side of the line.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::test {

class SessionSimulator {
 public:
  SessionSimulator(const std::string& program, std::vector<std::string> options);
  ~SessionSimulator();
  SessionSimulator(const SessionSimulator&) = delete;
  SessionSimulator& operator=(const SessionSimulator&) = delete;

  // Reads the start-up lines; false when "ready" did not come.
  bool waitReady();
  std::string pty() const { return value("pty"); }
  uint16_t controlPort() const;
  const std::string& output() const { return text_; }
  // Writes to the pseudo-terminal as the library would, in raw mode.
  bool write(std::string_view bytes);
  // The exit code once the program has ended, -1 when it did not end in time.
  int waitExit();

 private:
  std::string value(const std::string& key) const;

  pid_t pid_ = -1;
  int output_ = -1;
  int line_ = -1;
  std::string text_;
};

}  // namespace kestrune::test
