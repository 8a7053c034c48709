#include "harness/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace kestrune::test {

struct ChildProcess::State {
  pid_t pid = -1;
  int input = -1;   // the child's standard input, our end
  int output = -1;  // the child's standard output, our end
  int exitCode = -1;
  bool reaped = false;

  ~State() {
    if (input >= 0) close(input);
    if (output >= 0) close(output);
  }
};

namespace {

bool MakePipe(int ends[2]) {
  return pipe2(ends, O_CLOEXEC) == 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : state_(std::make_unique<State>()) {
  int toChild[2], fromChild[2];
  if (!MakePipe(toChild)) return;
  if (!MakePipe(fromChild)) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
    state_->pid = pid;
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  state_->input = toChild[1];
  state_->output = fromChild[0];
}

ChildProcess::~ChildProcess() {
  if (started() && !state_->reaped) kill();
}

bool ChildProcess::started() const {
  return state_->pid > 0;
}

bool ChildProcess::sendLine(const std::string& line) {
  std::string text = line + "\n";
  return write(state_->input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string ChildProcess::readLine(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (pending_.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd ready{state_->output, POLLIN, 0};
    int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return {};
    char buffer[256];
    ssize_t got = read(state_->output, buffer, sizeof buffer);
    if (got <= 0) return {};
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
  std::size_t end = pending_.find('\n');
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  return line;
}

void ChildProcess::kill() {
  if (!started() || state_->reaped) return;
  ::kill(state_->pid, SIGKILL);
  waitForExit();
}

int ChildProcess::waitForExit() {
  if (!started()) return -1;
  if (!state_->reaped) {
    int status = 0;
    while (waitpid(state_->pid, &status, 0) < 0 && errno == EINTR) {
    }
    state_->reaped = true;
    state_->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return state_->exitCode;
}

}  // namespace kestrune::test
