// kestrune-scalesim: the scale board on a pseudo-terminal (see options.cpp).
#include "scalesim/options.h"
#include "scalesim/scale_simulator.h"
#include "simcommon/simulator_program.h"

namespace {

using kestrune::scalesim::Options;
using kestrune::scalesim::ScaleSimulator;

constexpr kestrune::simcommon::Program kProgram = {"kestrune-scalesim", kestrune::scalesim::kUsage,
                                                   /*hangUpStops=*/false,
                                                   /*simulatorStopsFirst=*/false};

int Run(const Options& options) {
  ScaleSimulator simulator;
  return kestrune::simcommon::RunSimulator(kProgram, options, simulator);
}

}  // namespace

int main(int argc, char** argv) {
  return kestrune::simcommon::ProgramMain<Options>(kProgram, argc, argv,
                                                   kestrune::scalesim::ParseOptions, Run);
}
