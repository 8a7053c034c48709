#pragma once
// The frame of a simulator program: the command line, the stop signals, the
// --link symlink, the control server and the "pty", "control" and "ready"
// lines, then a wait for SIGTERM, SIGINT or the control command quit.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "simcommon/control_server.h"
#include "simcommon/control_text.h"
#include "simcommon/device_link.h"
#include "simcommon/program_options.h"

namespace kestrune::simcommon {

struct Program {
  const char* name;   // in messages: "<name>: <why>"
  const char* usage;  // for --help and after a bad command line
  bool hangUpStops;   // SIGHUP stops the program as well
  // The printer's "sync" waits in a control client's thread until the
  // simulator ends it, so its simulator stops first; the board's sync writes
  // to the line, so its control server stops first.
  bool simulatorStopsFirst;
};

// Parses the command line, prints the usage where asked or where it is bad
// (status 2), and blocks the stop signals before any thread starts, so that
// only the wait for them takes them; a control client that goes away must not
// kill us. Then gives the status of run.
template <typename Options>
int ProgramMain(const Program& program, int argc, char** argv,
                bool (*parse)(int, char**, Options*, std::string*),
                const std::function<int(const Options&)>& run);

// Prints "<name>: <why>" on stderr; 1.
int Fail(const Program& program, const std::string& why);

// Applies the settings to the simulator, starts it, makes the --link symlink,
// runs setUp (what one program adds), serves the control protocol and waits
// for a stop. The status of the program.
//
// The control lines "unplug" and "replug" are answered here: unplugging runs
// tearDown, removes the link and stops the simulator, whose pseudo-terminal
// then closes, so that a descriptor the library holds on it reads as hung up
// and its writes fail, as with a USB adapter pulled out; replugging starts it
// on a new pseudo-terminal and makes the link and setUp's share again ("ok pty
// <path>"). The record of what the device received stays.
template <typename Simulator>
int RunSimulator(const Program& program, const ProgramOptions& options, Simulator& simulator,
                 const std::function<bool(std::string*)>& setUp = {},
                 const std::function<void()>& tearDown = {});

// What the templates use.

// True when the program ends at once: after --help (*status 0) or a bad
// command line (*status 2), with the usage printed.
bool EndsAtCommandLine(const Program& program, bool parsed, bool help, const std::string& error,
                       int* status);
void BlockStopSignals(const Program& program);
// Announces the simulator's pty and control port and waits for a stop signal.
void AwaitStop(const Program& program, const std::string& ptyPath, const ControlServer& server);
// Sends this process the stop signal that the control command quit stands for.
void RequestStop();

template <typename Options>
int ProgramMain(const Program& program, int argc, char** argv,
                bool (*parse)(int, char**, Options*, std::string*),
                const std::function<int(const Options&)>& run) {
  Options options;
  std::string error;
  bool parsed = parse(argc, argv, &options, &error);
  int status = 0;
  if (EndsAtCommandLine(program, parsed, options.help, error, &status)) return status;
  BlockStopSignals(program);
  return run(options);
}

// The device's presence on the system: the simulator running on its
// pseudo-terminal, the --link symlink and what the program adds (setUp).
template <typename Simulator>
class PluggedDevice {
 public:
  PluggedDevice(const ProgramOptions& options, Simulator& simulator,
                const std::function<bool(std::string*)>& setUp,
                const std::function<void()>& tearDown)
      : options_(options), simulator_(simulator), setUp_(setUp), tearDown_(tearDown) {}
  ~PluggedDevice() { unplug(); }
  PluggedDevice(const PluggedDevice&) = delete;
  PluggedDevice& operator=(const PluggedDevice&) = delete;

  // The control thread replugs while the main thread may unplug at the stop.
  bool plugIn(std::string* error) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    plugged_ = simulator_.start(error) && makeLink(error) && (!setUp_ || setUp_(error));
    if (!plugged_) unplug();
    return plugged_;
  }
  void unplug() {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (tearDown_) tearDown_();
    link_.reset();
    simulator_.stop();
    plugged_ = false;
  }
  // The reply to "unplug" or "replug".
  std::string apply(std::string_view line) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (line == "unplug") {
      if (!plugged_) return "error unplugged already";
      unplug();
      return "ok";
    }
    if (plugged_) return "error plugged in already";
    std::string error;
    if (!plugIn(&error)) return "error " + error;
    return "ok pty " + simulator_.ptyPath();
  }

 private:
  bool makeLink(std::string* error) {
    if (options_.link.empty()) return true;
    link_ = std::make_unique<DeviceLink>(options_.link, simulator_.ptyPath());
    return link_->create(error);
  }

  const ProgramOptions& options_;
  Simulator& simulator_;
  const std::function<bool(std::string*)>& setUp_;
  const std::function<void()>& tearDown_;
  std::recursive_mutex mutex_;
  std::unique_ptr<DeviceLink> link_;
  bool plugged_ = false;
};

template <typename Simulator>
int RunSimulator(const Program& program, const ProgramOptions& options, Simulator& simulator,
                 const std::function<bool(std::string*)>& setUp,
                 const std::function<void()>& tearDown) {
  for (const std::string& line : options.settings) {
    std::string reply = simulator.apply(line);
    if (reply != "ok") return Fail(program, line + ": " + reply);
  }
  std::string error;
  PluggedDevice<Simulator> device(options, simulator, setUp, tearDown);
  if (!device.plugIn(&error)) return Fail(program, error);
  const std::string firstPty = simulator.ptyPath();
  ControlServer server;
  auto handler = [&simulator, &device](const std::string& line) {
    std::string_view command = WithoutLineEnd(line);
    if (command == "unplug" || command == "replug") return device.apply(command);
    return simulator.apply(line);
  };
  auto afterReply = [&simulator] {
    if (simulator.quitRequested()) RequestStop();
  };
  if (!server.start(options.controlPort, handler, afterReply, &error)) return Fail(program, error);
  AwaitStop(program, firstPty, server);
  if (program.simulatorStopsFirst) {
    device.unplug();
    server.stop();
  } else {
    server.stop();
    device.unplug();
  }
  return 0;
}

}  // namespace kestrune::simcommon
