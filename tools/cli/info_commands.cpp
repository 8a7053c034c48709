// status, config, version.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/command_line.h"
#include "cli/config_check.h"
#include "cli/configuration.h"
#include "cli/port_probe.h"
#include "cli/results.h"
#include "cli/scale_access.h"
#include "cli/system.h"
#include "config/default_document.h"
#include "config/file_bytes.h"
#include "kestrune/kestrune.h"
#include "serial/port_name.h"

#ifndef KESTRUNE_VERSION
#define KESTRUNE_VERSION "unknown"
#endif

namespace kestrune::cli {
namespace {

using config::Setting;

std::string ScalePort(const Configuration& configuration) {
  const std::string& port = configuration.value(Setting::ScalePortName);
  int number = serial::ComPortNumber(port);
  return number > 0 ? port + " (" + SerialDeviceName(static_cast<unsigned>(number)) + ")" : port;
}

int ScaleStatus(const Configuration& configuration) {
  if (OpenADCom(6, 9600) != 1) {
    Outcome problem = ScaleProblem(configuration);
    std::printf("scale: not ready: %s\n", problem.message.c_str());
    return problem.exit;
  }
  char frame[17] = {0};
  int result = read_standard(frame);
  std::string name = ResultName("read_standard", result);
  if (result == HS_FAIL) {
    std::printf("scale: a board answers on %s, but %s (%s)\n", ScalePort(configuration).c_str(),
                ScaleOutcome("read_standard", result).message.c_str(), name.c_str());
    return kExitFailed;
  }
  std::printf("scale: ready on %s: frame \"%.16s\" (%s)\n", ScalePort(configuration).c_str(), frame,
              name.c_str());
  return kExitOk;
}

std::string WhyNotAsked(const Configuration& configuration) {
  if (configuration.value(Setting::PrinterStatus) == "Enable")
    return "POSPrinter/PrinterStatus is \"Enable\"";
  return "the library asks only KA1, KA2, KC1 and KC2 printers, and the model is \"" +
         configuration.value(Setting::Model) + "\"";
}

// Ready only when the port opens as the library opens it and, where the
// library asks the printer for its state, the printer answers ready.
int PrinterStatus(const Configuration& configuration) {
  PortCheck check = CheckPrinterPort(configuration);
  if (int exit = PrinterExit(check)) {
    std::printf("printer: not ready: %s\n", PrinterProblem(check).c_str());
    return exit;
  }
  if (check.answer == Answer::Ready)
    std::printf("printer: ready on %s: it answers 0x%02X to the status request\n",
                check.where().c_str(), check.status);
  else
    std::printf(
        "printer: ready on %s: the port opens; the status check is off (%s), so the "
        "printer is not asked\n",
        check.where().c_str(), WhyNotAsked(configuration).c_str());
  return kExitOk;
}

int Status(const Arguments&) {
  Configuration configuration = ReadConfiguration();
  std::printf("configuration: %s, model \"%s\"\n", configuration.shown().c_str(),
              configuration.value(Setting::Model).c_str());
  if (std::string note = OriginNote(configuration); !note.empty())
    std::printf("configuration: %s\n", note.c_str());
  std::fflush(stdout);
  int scale = ScaleStatus(configuration);
  std::fflush(stdout);
  int printer = PrinterStatus(configuration);  // nothing of the library's printer is started
  return scale != kExitOk ? scale : printer;
}

void PrintProblems(const Configuration& configuration, const std::vector<Problem>& problems) {
  for (const Problem& problem : problems) {
    if (problem.line > 0)
      std::fprintf(stderr, "%s:%d: %s\n", configuration.path.c_str(), problem.line,
                   problem.text.c_str());
    else
      std::fprintf(stderr, "%s: %s\n", configuration.path.c_str(), problem.text.c_str());
  }
  if (!problems.empty())
    std::fprintf(stderr, "kestrune config: %zu problem%s in %s\n", problems.size(),
                 problems.size() == 1 ? "" : "s", configuration.path.c_str());
}

// The file a link leads to, one step, as the library would read it.
std::string LinkTarget(const Configuration& configuration) {
  if (configuration.linkTo.empty()) return configuration.path;
  std::filesystem::path target(configuration.linkTo);
  if (target.is_relative())
    target = std::filesystem::path(configuration.path).parent_path() / target;
  return target.lexically_normal().string();
}

// The library writes nothing through the package's link: this is how its
// administrator puts the default document back, what was there kept first.
int Restore(const Configuration& configuration) {
  const std::string target = LinkTarget(configuration);
  std::string old;
  if (config::ReadFileBytes(target, old) && !config::WriteFileBytes(target + ".broken", old)) {
    Fail("config",
         "nothing restored: " + target + ".broken cannot be written: " + std::strerror(errno));
    return kExitFailed;
  }
  if (!config::ReplaceFileBytes(target, config::DefaultDocument())) {
    Fail("config",
         "the default document cannot be written to " + target + ": " + std::strerror(errno));
    return kExitFailed;
  }
  std::printf("restored: the default document written to %s%s\n", target.c_str(),
              old.empty() ? "" : (", the former file kept as " + target + ".broken").c_str());
  return kExitOk;
}

int Config(const Arguments& arguments) {
  Configuration configuration = ReadConfiguration();
  if (arguments.has("--restore")) return Restore(configuration);
  std::printf("library %s\nfile %s\n", configuration.library.c_str(),
              configuration.shown().c_str());
  std::fflush(stdout);
  if (std::string note = OriginNote(configuration); !note.empty()) Fail("config", note);
  if (configuration.origin == Origin::Absent) return kExitNoFile;
  for (int i = 0; i < config::kSettingCount; ++i)
    std::printf("%s=%s\n", config::SettingName(static_cast<Setting>(i)),
                configuration.values[i].c_str());
  std::fflush(stdout);
  std::vector<Problem> problems = CheckConfiguration(configuration);
  PrintProblems(configuration, problems);
  bool faulty = !problems.empty() || (configuration.origin != Origin::Read);
  return faulty ? kExitConfiguration : kExitOk;
}

}  // namespace

int Version(const Arguments&) {
  std::printf("kestrune %s\nlibrary %s\n", KESTRUNE_VERSION, LibraryFile().c_str());
  return kExitOk;
}

const std::vector<Command>& InfoCommands() {
  static const std::vector<Command> commands = {
      {"status",
       "",
       "Where the configuration comes from; whether a scale board answers and what\n"
       "it weighs; whether the printer port opens as the library opens it and,\n"
       "where the library asks the printer for its state, whether the printer\n"
       "answers ready. Says what is missing otherwise: the configuration file, the\n"
       "port and the device it stands for, the system's error.\n",
       {},
       0,
       0,
       Status},
      {"config",
       "",
       "The library file, its configuration file and the 26 settings in it, read\n"
       "the way the library reads them; then each problem of the file with its\n"
       "line: unknown or misplaced elements, values the library does not take\n"
       "(they are compared exactly, letter case included). Says so when the file\n"
       "was missing or broken and what the library did about it.\n"
       "  --restore  writes the library's default document to the file (through\n"
       "             the installed library's link, into /etc/kestrune: as root),\n"
       "             keeping the file that was there as DalvexKestrune.xml.broken\n",
       {{"--restore", false}},
       0,
       0,
       Config},
      {"version", "", "The tool's version and the library file it uses.\n", {}, 0, 0, Version},
  };
  return commands;
}

}  // namespace kestrune::cli
