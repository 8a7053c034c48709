// kestrune-printersim: the receipt printer on a pseudo-terminal (see options.cpp).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "printersim/device_link.h"
#include "printersim/options.h"
#include "printersim/printer_simulator.h"
#include "printersim/usb_fixture.h"
#include "scalesim/control_server.h"

namespace {

using kestrune::printersim::DeviceLink;
using kestrune::printersim::Options;
using kestrune::printersim::PrinterSimulator;
using kestrune::printersim::UsbFixture;
using kestrune::scalesim::ControlServer;

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGUSR1);  // sent to ourselves on "quit"
  return set;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "kestrune-printersim: %s\n", why.c_str());
  return 1;
}

int Run(const Options& options) {
  PrinterSimulator simulator;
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
  std::unique_ptr<UsbFixture> usb;
  if (!options.usbRoot.empty()) {
    usb = std::make_unique<UsbFixture>(options.usbRoot, options.usb, simulator.ptyPath());
    if (!usb->create(&error)) return Fail(error);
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
  // The simulator goes first: a "sync" that the control server waits on ends with it.
  simulator.stop();
  server.stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!kestrune::printersim::ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "kestrune-printersim: %s\n%s", error.c_str(),
                 kestrune::printersim::kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kestrune::printersim::kUsage, stdout);
    return 0;
  }
  // Block the stop signals before any thread starts, so that only sigwait()
  // takes them; a control client that goes away must not kill us.
  sigset_t stop = StopSignals();
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return Run(options);
}
