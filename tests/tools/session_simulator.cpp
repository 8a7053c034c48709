#include "session_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace kestrune::test {
namespace {

constexpr int kWaitMs = 10000;

}  // namespace

SessionSimulator::SessionSimulator(const std::string& program, std::vector<std::string> options) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  output_ = fds[0];
  std::vector<std::string> words = {program};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
}

SessionSimulator::~SessionSimulator() {
  if (line_ >= 0) close(line_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) close(output_);
}

bool SessionSimulator::waitReady() {
  while (text_.find("ready\n") == std::string::npos) {
    struct pollfd entry {
      output_, POLLIN, 0
    };
    if (poll(&entry, 1, kWaitMs) <= 0) return false;
    char buffer[256];
    ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0) return false;
    text_.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

std::string SessionSimulator::value(const std::string& key) const {
  size_t start = text_.find(key + " ");
  if (start == std::string::npos) return {};
  start += key.size() + 1;
  return text_.substr(start, text_.find('\n', start) - start);
}

uint16_t SessionSimulator::controlPort() const {
  return static_cast<uint16_t>(std::stoul("0" + value("control")));
}

bool SessionSimulator::write(std::string_view bytes) {
  if (line_ < 0) {
    line_ = open(pty().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct termios raw {};
    if (line_ < 0 || tcgetattr(line_, &raw) != 0) return false;
    cfmakeraw(&raw);
    if (tcsetattr(line_, TCSANOW, &raw) != 0) return false;
  }
  while (!bytes.empty()) {
    ssize_t n = ::write(line_, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int SessionSimulator::waitExit() {
  if (line_ >= 0) close(line_);
  line_ = -1;
  int status = 0;
  for (int waited = 0; waited < kWaitMs; waited += 10) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    usleep(10000);
  }
  return -1;
}

}  // namespace kestrune::test
