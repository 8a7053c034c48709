// status, config, version.
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "cli/results.h"
#include "cli/settings_file.h"
#include "cli/system.h"
#include "kestrune/kestrune.h"

#ifndef KESTRUNE_VERSION
#define KESTRUNE_VERSION "unknown"
#endif

namespace kestrune::cli {
namespace {

// The printer thread checks the printer's state in its first cycle after the
// open; until then the library takes the printer as ready.
constexpr int kFirstCycleMs = 800;

int ScaleStatus() {
  if (OpenADCom(6, 9600) != 1) {
    std::printf("scale: no scale board answers on the scale port\n");
    return kExitNoDevice;
  }
  char frame[17] = {0};
  int result = read_standard(frame);
  Outcome outcome = ScaleOutcome("read_standard", result);
  if (result == HS_FAIL)
    std::printf("scale: a board answers, but %s\n", outcome.message.c_str());
  else
    std::printf("scale: ready, frame \"%.16s\" (%s)\n", frame,
                ResultName("read_standard", result).c_str());
  return result == HS_FAIL ? outcome.exit : kExitOk;
}

// Readiness through the C API: a text is refused while the printer reports a
// fault. The probe's empty text is never printed: no BeginPrint binds it, and
// it goes with this process.
int PrinterStatus() {
  if (OpenPrinter() != HS_OK) {
    std::printf("printer: the printer port cannot be opened\n");
    return kExitNoDevice;
  }
  SleepMs(kFirstCycleMs);
  if (PrintText("", 0) != HS_OK) {
    std::printf("printer: not ready (cover open or out of paper)\n");
    return kExitNotReady;
  }
  std::printf("printer: ready\n");
  return kExitOk;
}

int Status(const Arguments&) {
  int scale = ScaleStatus();
  int printer = PrinterStatus();
  return scale != kExitOk ? scale : printer;
}

int Config(const Arguments&) {
  std::string library = LibraryFile();
  std::string path = ConfigurationPath(library, PathSeparator());
  std::printf("library %s\nfile %s\n", library.c_str(), path.c_str());
  SettingList settings;
  std::string error;
  if (!ReadSettings(path, &settings, &error)) {
    std::fprintf(stderr, "kestrune config: cannot read %s: %s\n", path.c_str(), error.c_str());
    return kExitNoFile;
  }
  for (const auto& [name, value] : settings) std::printf("%s=%s\n", name.c_str(), value.c_str());
  return kExitOk;
}

int Version(const Arguments&) {
  std::printf("kestrune %s\nlibrary %s\n", KESTRUNE_VERSION, LibraryFile().c_str());
  return kExitOk;
}

}  // namespace

const std::vector<Command>& InfoCommands() {
  static const std::vector<Command> commands = {
      {"status",
       "",
       "Whether a scale board answers and what it weighs, whether the printer port opens\n"
       "and whether the printer is ready.\n",
       {},
       0,
       0,
       Status},
      {"config",
       "",
       "The library file, its configuration file and the settings in it, read the way\n"
       "the library reads them.\n",
       {},
       0,
       0,
       Config},
      {"version", "", "The tool's version and the library file it uses.\n", {}, 0, 0, Version},
  };
  return commands;
}

}  // namespace kestrune::cli
