// kestrune-sim: one command for a whole virtual terminal (see options.cpp).
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "sim/options.h"
#include "sim/virtual_terminal.h"
#include "simcommon/control_server.h"
#include "simcommon/wake_pipe.h"

namespace {

using kestrune::sim::Options;
using kestrune::sim::VirtualTerminal;

int Fail(const std::string& why) {
  std::cerr << "kestrune-sim: " << why << "\n";
  return 1;
}

// The folder for everything written: made when missing; a new one in the
// temporary directory when none is given.
bool MakeDirectory(std::string* dir, std::string* error) {
  if (dir->empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/kestrune-sim-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      *error = pattern + ": " + std::strerror(errno);
      return false;
    }
    *dir = pattern;
    return true;
  }
  if (mkdir(dir->c_str(), 0755) != 0 && errno != EEXIST) {
    *error = *dir + ": " + std::strerror(errno);
    return false;
  }
  char* absolute = realpath(dir->c_str(), nullptr);
  if (absolute == nullptr) {
    *error = *dir + ": " + std::strerror(errno);
    return false;
  }
  *dir = absolute;
  std::free(absolute);
  return true;
}

// The stop signals and SIGCHLD, blocked before any thread starts and read
// from a descriptor by the main loop only.
int StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&set, signal);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  return signalfd(-1, &set, SFD_CLOEXEC);
}

// Reads the next stdin line; false at the end of input.
bool ReadCommand(std::string* pending, std::string* line) {
  char buffer[1024];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    *line = *pending;
    pending->clear();
    return false;
  }
  pending->append(buffer, static_cast<size_t>(n));
  return true;
}

// Runs until quit, the end of standard input or a stop signal.
void Serve(VirtualTerminal& terminal, int signals, const kestrune::simcommon::WakePipe& quitPipe,
           bool readStdin) {
  std::string pending;
  bool quit = false;
  while (!quit) {
    pollfd fds[3] = {{signals, POLLIN, 0},
                     {quitPipe.readEnd(), POLLIN, 0},
                     {readStdin ? STDIN_FILENO : -1, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info{};
      if (read(signals, &info, sizeof info) == sizeof info && info.ssi_signo != SIGCHLD) return;
      terminal.reap();
    }
    if (fds[1].revents & POLLIN) return;
    if (fds[2].revents & (POLLIN | POLLHUP)) {
      bool more = ReadCommand(&pending, &pending);
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::cout << terminal.apply(line, &quit) << std::endl;
        if (quit) break;
      }
      if (!more) return;
    }
  }
}

int Run(Options options) {
  std::string dir = options.dir, error;
  if (!MakeDirectory(&dir, &error)) return Fail(error);
  int signals = StopSignals();
  if (signals < 0) return Fail(std::string("signalfd: ") + std::strerror(errno));
  kestrune::simcommon::WakePipe quitPipe;
  if (!quitPipe.open(&error)) return Fail(error);
  VirtualTerminal terminal(options, dir);
  if (!terminal.start(&error)) return Fail(error);
  kestrune::simcommon::ControlServer server;
  bool quit = false;
  auto handler = [&](const std::string& line) { return terminal.apply(line, &quit); };
  auto afterReply = [&] {
    if (quit) quitPipe.wake();
  };
  if (!server.start(options.controlPort, handler, afterReply, &error)) return Fail(error);
  if (!terminal.writeEnvFile(server.port(), &error)) return Fail(error);
  for (const std::string& line : terminal.exports(server.port())) std::cout << line << "\n";
  std::cout << "dir " << dir << "\nconfig " << terminal.configPath() << "\nenv "
            << terminal.envPath() << "\nsession " << terminal.sessionDir() << "\ncontrol "
            << server.port() << "\nready" << std::endl;
  Serve(terminal, signals, quitPipe, options.readStdin);
  server.stop();
  terminal.stop();
  close(signals);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!kestrune::sim::ParseOptions(argc, argv, &options, &error)) {
    std::cerr << "kestrune-sim: " << error << "\n" << kestrune::sim::kUsage;
    return 2;
  }
  if (options.help) {
    std::cout << kestrune::sim::kUsage;
    return 0;
  }
  return Run(options);
}
