#pragma once
// The frame of a simulator program: the command line, the stop signals, the
// --link symlink, the control server and the "pty", "control" and "ready"
// lines, then a wait for SIGTERM, SIGINT or the control command quit.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "simcommon/control_server.h"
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
template <typename Simulator>
int RunSimulator(const Program& program, const ProgramOptions& options, Simulator& simulator,
                 const std::function<bool(std::string*)>& setUp = {});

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

template <typename Simulator>
int RunSimulator(const Program& program, const ProgramOptions& options, Simulator& simulator,
                 const std::function<bool(std::string*)>& setUp) {
  for (const std::string& line : options.settings) {
    std::string reply = simulator.apply(line);
    if (reply != "ok") return Fail(program, line + ": " + reply);
  }
  std::string error;
  if (!simulator.start(&error)) return Fail(program, error);
  std::unique_ptr<DeviceLink> link;
  if (!options.link.empty()) {
    link = std::make_unique<DeviceLink>(options.link, simulator.ptyPath());
    if (!link->create(&error)) return Fail(program, error);
  }
  if (setUp && !setUp(&error)) return Fail(program, error);
  ControlServer server;
  auto handler = [&simulator](const std::string& line) { return simulator.apply(line); };
  auto afterReply = [&simulator] {
    if (simulator.quitRequested()) RequestStop();
  };
  if (!server.start(options.controlPort, handler, afterReply, &error)) return Fail(program, error);
  AwaitStop(program, simulator.ptyPath(), server);
  if (program.simulatorStopsFirst) {
    simulator.stop();
    server.stop();
  } else {
    server.stop();
    simulator.stop();
  }
  return 0;
}

}  // namespace kestrune::simcommon
