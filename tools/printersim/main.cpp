// kestrune-printersim: the receipt printer on a pseudo-terminal (see options.cpp).
#include <cstdio>
#include <memory>
#include <string>

#include "printersim/options.h"
#include "printersim/printer_simulator.h"
#include "printersim/usb_fixture.h"
#include "receipt/session_writer.h"
#include "simcommon/raw_port_server.h"
#include "simcommon/simulator_program.h"

namespace {

using kestrune::printersim::Options;
using kestrune::printersim::PrinterSimulator;
using kestrune::printersim::UsbFixture;
using kestrune::receipt::SessionWriter;

constexpr kestrune::simcommon::Program kProgram = {
    "kestrune-printersim", kestrune::printersim::kUsage, /*hangUpStops=*/true,
    /*simulatorStopsFirst=*/true};

int Run(const Options& options) {
  PrinterSimulator simulator;
  simulator.setCodePage(options.codePage);
  std::unique_ptr<UsbFixture> usb;
  // A replugged printer gets a new pseudo-terminal, so its tree is made anew.
  auto makeUsbTree = [&](std::string* error) {
    usb.reset();
    if (options.usbRoot.empty()) return true;
    usb = std::make_unique<UsbFixture>(options.usbRoot, options.usb, simulator.ptyPath());
    return usb->create(error);
  };
  std::unique_ptr<SessionWriter> session;
  if (!options.sessionDir.empty()) {
    session = std::make_unique<SessionWriter>(options.sessionDir, options.model,
                                              options.paperMillimetres, options.codePage);
    std::string error;
    if (!session->open(kestrune::receipt::DefaultFontPath(), &error)) {
      return kestrune::simcommon::Fail(kProgram, error);
    }
    // A receipt that cannot be written is reported; the printer goes on.
    simulator.setReceiver([&session](std::string_view bytes) {
      std::string error;
      if (!session->take(bytes, &error)) kestrune::simcommon::Fail(kProgram, error);
    });
  }
  kestrune::simcommon::RawPortServer network;
  if (options.listen) {
    std::string error;
    auto take = [&simulator](std::string_view bytes,
                             const kestrune::simcommon::RawPortServer::Reply& reply) {
      simulator.feed(bytes, reply);
    };
    if (!network.start(*options.listen, take, &error))
      return kestrune::simcommon::Fail(kProgram, error);
    std::printf("listen %s\n", network.boundAddress().c_str());
  }
  auto removeUsbTree = [&] { usb.reset(); };
  int status =
      kestrune::simcommon::RunSimulator(kProgram, options, simulator, makeUsbTree, removeUsbTree);
  network.stop();
  simulator.stop();  // the receiver is done before the rest is written
  std::string error;
  if (session && !session->finish(&error)) kestrune::simcommon::Fail(kProgram, error);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return kestrune::simcommon::ProgramMain<Options>(kProgram, argc, argv,
                                                   kestrune::printersim::ParseOptions, Run);
}
