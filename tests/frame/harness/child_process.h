#pragma once
// A helper program run by a test, talked to line by line through its standard
// input and output. The process is ended when the object goes.
#include <memory>
#include <string>
#include <vector>

namespace kestrune::test {

class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const;
  bool sendLine(const std::string& line);
  // The next output line without its line end; empty at the end of the output
  // or when nothing complete arrived within the time.
  std::string readLine(int timeoutMs = 20000);
  // Ends the process at once (SIGKILL, TerminateProcess) and reaps it.
  void kill();
  // Waits for the process to end; its exit code, or -1 when it did not exit normally.
  int waitForExit();

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string pending_;
};

}  // namespace kestrune::test
