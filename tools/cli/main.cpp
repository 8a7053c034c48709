// kestrune: the technician's tool, over the library's C API.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/results.h"

namespace {

using kestrune::cli::Command;

std::vector<const Command*> AllCommands() {
  std::vector<const Command*> all;
  for (const auto* group : {&kestrune::cli::ScaleCommands(), &kestrune::cli::PrinterCommands(),
                            &kestrune::cli::InfoCommands()})
    for (const Command& command : *group) all.push_back(&command);
  return all;
}

void Usage(std::FILE* out) {
  std::fprintf(out,
               "usage: kestrune COMMAND [ARGUMENTS]\n"
               "The scale, the receipt printer and the cash drawer of this terminal through the\n"
               "library, with the settings of its configuration file. Commands:\n");
  for (const Command* command : AllCommands())
    std::fprintf(out, "  %s%s%s\n", command->name, *command->synopsis ? " " : "",
                 command->synopsis);
  std::fprintf(out, "'kestrune COMMAND --help' tells more.\n%s", kestrune::cli::kExitCodes);
}

void CommandHelp(const Command& command) {
  std::printf("usage: kestrune %s%s%s\n%s%s", command.name, *command.synopsis ? " " : "",
              command.synopsis, command.help, kestrune::cli::kExitCodes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage(stderr);
    return kestrune::cli::kExitUsage;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    Usage(stdout);
    return kestrune::cli::kExitOk;
  }
  for (const Command* command : AllCommands()) {
    if (name != command->name) continue;
    std::vector<std::string> words(argv + 2, argv + argc);
    for (const std::string& word : words) {
      if (word == "--") break;
      if (word == "--help" || word == "-h") {
        CommandHelp(*command);
        return kestrune::cli::kExitOk;
      }
    }
    kestrune::cli::Arguments arguments;
    std::string error;
    if (!kestrune::cli::ParseArguments(*command, words, &arguments, &error)) {
      std::fprintf(stderr, "kestrune %s: %s\nusage: kestrune %s %s\n", command->name, error.c_str(),
                   command->name, command->synopsis);
      return kestrune::cli::kExitUsage;
    }
    return command->run(arguments);
  }
  std::fprintf(stderr, "kestrune: unknown command %s\n", name.c_str());
  Usage(stderr);
  return kestrune::cli::kExitUsage;
}
