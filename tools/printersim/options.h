#pragma once
// Command line of kestrune-printersim.
#include <optional>
#include <string>

#include "escpos/code_pages.h"
#include "printersim/usb_fixture.h"
#include "simcommon/program_options.h"
#include "simcommon/raw_port_server.h"

namespace kestrune::printersim {

struct Options : simcommon::ProgramOptions {
  std::string usbRoot;  // where to build the USB tree; empty: none
  UsbIdentity usb;
  std::string sessionDir;     // where to write the receipts; empty: nowhere
  std::string model = "KC1";  // the character grid of the pictures
  unsigned paperMillimetres = 80;
  escpos::CodePage codePage = escpos::CodePage::kPc437;  // the printer's own table
  std::optional<simcommon::ListenAddress> listen;        // the raw network port; none: none
};

// False with *error on an unknown or incomplete option.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);

extern const char kUsage[];

}  // namespace kestrune::printersim
