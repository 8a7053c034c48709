// kestrune-scalesim: the scale board on a pseudo-terminal (see options.cpp).
#include <memory>
#include <string>

#include "scalesim/options.h"
#include "scalesim/scale_simulator.h"
#include "simcommon/simulator_program.h"

namespace {

using kestrune::scalesim::Options;
using kestrune::scalesim::ScaleSimulator;
using kestrune::scalesim::SessionLog;

constexpr kestrune::simcommon::Program kProgram = {"kestrune-scalesim", kestrune::scalesim::kUsage,
                                                   /*hangUpStops=*/false,
                                                   /*simulatorStopsFirst=*/false};

int Run(const Options& options) {
  std::unique_ptr<SessionLog> log;  // outlives the simulator's threads
  ScaleSimulator simulator;
  if (!options.sessionDir.empty()) {
    log = std::make_unique<SessionLog>(options.sessionDir);
    std::string error;
    if (!log->open(&error)) return kestrune::simcommon::Fail(kProgram, error);
    simulator.setSessionLog(log.get());
  }
  return kestrune::simcommon::RunSimulator(kProgram, options, simulator);
}

}  // namespace

int main(int argc, char** argv) {
  return kestrune::simcommon::ProgramMain<Options>(kProgram, argc, argv,
                                                   kestrune::scalesim::ParseOptions, Run);
}
