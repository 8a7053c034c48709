#pragma once
// Command line of kestrune-scalesim.
#include <string>

#include "simcommon/program_options.h"

namespace kestrune::scalesim {

// The settings are the board's own options, as control lines; --kind first.
struct Options : simcommon::ProgramOptions {
  std::string sessionDir;  // where to write the board's events; empty: nowhere
};

// False with *error on an unknown or incomplete option.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);

extern const char kUsage[];

}  // namespace kestrune::scalesim
