#pragma once
// Command line of kestrune-printersim.
#include <cstdint>
#include <string>
#include <vector>

#include "printersim/usb_fixture.h"

namespace kestrune::printersim {

struct Options {
  std::vector<std::string> settings;  // control lines applied before start, in order
  std::string link;                   // symlink to create to the pseudo-terminal
  std::string usbRoot;                // where to build the USB tree; empty: none
  UsbIdentity usb;
  uint16_t controlPort = 0;  // 0: any free port
  bool help = false;
};

// False with *error on an unknown or incomplete option.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);

extern const char kUsage[];

}  // namespace kestrune::printersim
