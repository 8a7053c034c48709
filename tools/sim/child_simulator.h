#pragma once
// One simulator program run as a child: started with its arguments, waited
// for until it has printed its pseudo-terminal, control port and "ready", asked
// over its control port, and ended with SIGTERM (SIGKILL if it hangs). A child
// also gets SIGTERM when the launcher dies, so it never outlives it.
#include <sys/types.h>

#include <string>
#include <vector>

namespace kestrune::sim {

class ChildSimulator {
 public:
  explicit ChildSimulator(std::vector<std::string> argv);
  ~ChildSimulator();
  ChildSimulator(const ChildSimulator&) = delete;
  ChildSimulator& operator=(const ChildSimulator&) = delete;

  bool start(std::string* error);
  void stop();
  // True (and the child reaped) when it has ended on its own.
  bool ended();
  // One control line; the simulator's reply, or "error ..." when it cannot be asked.
  std::string request(const std::string& line) const;

  const std::string& pty() const { return pty_; }
  // The printer's network port as it announced it ("HOST:PORT"); empty: none.
  const std::string& listenAddress() const { return listen_; }
  pid_t pid() const { return pid_; }

 private:
  bool awaitReady(std::string* error);

  std::vector<std::string> argv_;
  pid_t pid_ = -1;
  int output_ = -1;  // the child's standard output, kept open for its lifetime
  std::string pty_;
  std::string listen_;
  int controlPort_ = 0;
};

// The standard output of a short run of argv (as `program --help`).
std::string OutputOf(const std::vector<std::string>& argv);

}  // namespace kestrune::sim
