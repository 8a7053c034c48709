#include "sim/child_simulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace kestrune::sim {
namespace {

constexpr int kReadyWaitMs = 10000;
constexpr int kStopWaitMs = 5000;
constexpr int kReplyWaitMs = 15000;  // the printer's sync waits up to 10 s

// Runs argv with its standard output on a pipe; the child's pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv, int* output) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, STDIN_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    execv(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  *output = fds[0];
  return pid;
}

bool WaitEnded(pid_t pid, int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    usleep(10000);
  }
  return false;
}

// Reads one line from fd into *line within ms; false on end, error or time-out.
bool ReadLine(int fd, int ms, std::string* pending, std::string* line) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    size_t end = pending->find('\n');
    if (end != std::string::npos) {
      *line = pending->substr(0, end);
      pending->erase(0, end + 1);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wait{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[512];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    pending->append(buffer, static_cast<size_t>(n));
  }
}

class Socket {
 public:
  Socket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

ChildSimulator::ChildSimulator(std::vector<std::string> argv) : argv_(std::move(argv)) {}

ChildSimulator::~ChildSimulator() {
  stop();
}

bool ChildSimulator::start(std::string* error) {
  pid_ = Spawn(argv_, &output_);
  if (pid_ < 0) {
    *error = "cannot start " + argv_[0] + ": " + std::strerror(errno);
    return false;
  }
  if (awaitReady(error)) return true;
  stop();
  return false;
}

bool ChildSimulator::awaitReady(std::string* error) {
  std::string pending, line;
  while (ReadLine(output_, kReadyWaitMs, &pending, &line)) {
    if (line == "ready") return !pty_.empty() && controlPort_ > 0;
    if (line.rfind("pty ", 0) == 0) pty_ = line.substr(4);
    if (line.rfind("listen ", 0) == 0) listen_ = line.substr(7);
    if (line.rfind("control ", 0) == 0) controlPort_ = std::atoi(line.c_str() + 8);
  }
  *error = argv_[0] + " did not get ready";
  return false;
}

void ChildSimulator::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    if (!WaitEnded(pid_, kStopWaitMs)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  if (output_ >= 0) close(output_);
  output_ = -1;
}

bool ChildSimulator::ended() {
  if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) != pid_) return false;
  pid_ = -1;
  stop();
  return true;
}

std::string ChildSimulator::request(const std::string& line) const {
  Socket socket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(controlPort_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (socket.fd() < 0 ||
      connect(socket.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    return "error the simulator does not answer";
  std::string text = line + "\n";
  if (send(socket.fd(), text.data(), text.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(text.size()))
    return "error the simulator does not answer";
  std::string pending, reply;
  if (!ReadLine(socket.fd(), kReplyWaitMs, &pending, &reply))
    return "error no reply from the simulator";
  if (!reply.empty() && reply.back() == '\r') reply.pop_back();
  return reply;
}

std::string OutputOf(const std::vector<std::string>& argv) {
  int output = -1;
  pid_t pid = Spawn(argv, &output);
  if (pid < 0) return {};
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(output, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  close(output);
  waitpid(pid, nullptr, 0);
  return text;
}

}  // namespace kestrune::sim
