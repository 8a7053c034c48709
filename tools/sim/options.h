#pragma once
// Command line of kestrune-sim.
#include <cstdint>
#include <string>

namespace kestrune::sim {

struct Options {
  std::string model = "KC1";
  int paperMm = 80;
  std::string codePage;  // the printer's character table; empty: its default, PC437
  bool usbPrinter = false;
  std::string dir;  // empty: a new folder under the temporary directory
  int scalePort = 6;
  int printerPort = 5;
  std::string winePrefix;  // empty: no dosdevices links
  std::string instance;    // KESTRUNE_INSTANCE for the checkout; empty: not set
  std::string weight;      // what lies on the plate at start, in kg; empty: nothing
  std::string scalesim;    // the simulator programs; empty: found beside this one
  std::string printersim;
  std::string listen;  // the printer's raw network port, [HOST:]PORT; empty: none
  uint16_t controlPort = 0;
  bool readStdin = true;
  bool help = false;
};

// False with *error on an unknown option or a bad value.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);

extern const char kUsage[];

}  // namespace kestrune::sim
