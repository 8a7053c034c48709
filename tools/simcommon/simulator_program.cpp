#include "simcommon/simulator_program.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace kestrune::simcommon {
namespace {

// SIGUSR1 is what the control command quit sends us.
sigset_t StopSignals(bool hangUpStops) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  if (hangUpStops) sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGUSR1);
  return set;
}

}  // namespace

int Fail(const Program& program, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", program.name, why.c_str());
  return 1;
}

bool EndsAtCommandLine(const Program& program, bool parsed, bool help, const std::string& error,
                       int* status) {
  if (!parsed) {
    std::fprintf(stderr, "%s: %s\n%s", program.name, error.c_str(), program.usage);
    *status = 2;
    return true;
  }
  if (!help) return false;
  std::fputs(program.usage, stdout);
  *status = 0;
  return true;
}

void BlockStopSignals(const Program& program) {
  sigset_t stop = StopSignals(program.hangUpStops);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

void AwaitStop(const Program& program, const std::string& ptyPath, const ControlServer& server) {
  std::printf("pty %s\ncontrol %u\nready\n", ptyPath.c_str(), server.port());
  std::fflush(stdout);
  sigset_t stop = StopSignals(program.hangUpStops);
  int signal = 0;
  sigwait(&stop, &signal);
}

void RequestStop() {
  kill(getpid(), SIGUSR1);
}

}  // namespace kestrune::simcommon
