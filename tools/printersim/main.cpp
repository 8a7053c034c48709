// kestrune-printersim: the receipt printer on a pseudo-terminal (see options.cpp).
#include <memory>
#include <string>

#include "printersim/options.h"
#include "printersim/printer_simulator.h"
#include "printersim/usb_fixture.h"
#include "simcommon/simulator_program.h"

namespace {

using kestrune::printersim::Options;
using kestrune::printersim::PrinterSimulator;
using kestrune::printersim::UsbFixture;

constexpr kestrune::simcommon::Program kProgram = {
    "kestrune-printersim", kestrune::printersim::kUsage, /*hangUpStops=*/true,
    /*simulatorStopsFirst=*/true};

int Run(const Options& options) {
  PrinterSimulator simulator;
  std::unique_ptr<UsbFixture> usb;
  // A replugged printer gets a new pseudo-terminal, so its tree is made anew.
  auto makeUsbTree = [&](std::string* error) {
    usb.reset();
    if (options.usbRoot.empty()) return true;
    usb = std::make_unique<UsbFixture>(options.usbRoot, options.usb, simulator.ptyPath());
    return usb->create(error);
  };
  auto removeUsbTree = [&] { usb.reset(); };
  return kestrune::simcommon::RunSimulator(kProgram, options, simulator, makeUsbTree,
                                           removeUsbTree);
}

}  // namespace

int main(int argc, char** argv) {
  return kestrune::simcommon::ProgramMain<Options>(kProgram, argc, argv,
                                                   kestrune::printersim::ParseOptions, Run);
}
