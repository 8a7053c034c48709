// kestrune-scalesim: the scale board on a pseudo-terminal (see options.cpp).
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "scalesim/control_server.h"
#include "scalesim/options.h"
#include "scalesim/scale_simulator.h"

namespace {

using kestrune::scalesim::ControlServer;
using kestrune::scalesim::Options;
using kestrune::scalesim::ScaleSimulator;

// The symlink of --link; removed again only while it still points to our pty.
class DeviceLink {
 public:
  DeviceLink(std::string path, std::string target)
      : path_(std::move(path)), target_(std::move(target)) {}
  ~DeviceLink() {
    char current[4096];
    ssize_t n = readlink(path_.c_str(), current, sizeof current - 1);
    if (n > 0 && std::string(current, static_cast<size_t>(n)) == target_) unlink(path_.c_str());
  }
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // An old symlink left by a killed simulator is replaced; anything else stays.
  bool create(std::string* error) {
    char old[8];
    if (readlink(path_.c_str(), old, sizeof old) >= 0) unlink(path_.c_str());
    if (symlink(target_.c_str(), path_.c_str()) == 0) return true;
    *error = "cannot link " + path_ + ": " + std::strerror(errno);
    return false;
  }

 private:
  std::string path_;
  std::string target_;
};

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGUSR1);  // sent to ourselves on "quit"
  return set;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "kestrune-scalesim: %s\n", why.c_str());
  return 1;
}

int Run(const Options& options) {
  ScaleSimulator simulator;
  for (const std::string& line : options.settings) {
    std::string reply = simulator.apply(line);
    if (reply != "ok") return Fail(line + ": " + reply);
  }
  std::string error;
  if (!simulator.start(&error)) return Fail(error);
  std::unique_ptr<DeviceLink> link;
  if (!options.link.empty()) {
    link = std::make_unique<DeviceLink>(options.link, simulator.ptyPath());
    if (!link->create(&error)) return Fail(error);
  }
  ControlServer server;
  auto handler = [&simulator](const std::string& line) { return simulator.apply(line); };
  auto afterReply = [&simulator] {
    if (simulator.quitRequested()) kill(getpid(), SIGUSR1);
  };
  if (!server.start(options.controlPort, handler, afterReply, &error)) return Fail(error);
  std::printf("pty %s\ncontrol %u\nready\n", simulator.ptyPath().c_str(), server.port());
  std::fflush(stdout);
  sigset_t stop = StopSignals();
  int signal = 0;
  sigwait(&stop, &signal);
  server.stop();
  simulator.stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!kestrune::scalesim::ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "kestrune-scalesim: %s\n%s", error.c_str(), kestrune::scalesim::kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kestrune::scalesim::kUsage, stdout);
    return 0;
  }
  // Block the stop signals before any thread starts, so that only sigwait()
  // takes them; a control client that goes away must not kill us.
  sigset_t stop = StopSignals();
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return Run(options);
}
