// kestrune: the technician's tool, over the library's C API.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/results.h"
#include "cli/system.h"

namespace kestrune::cli {

// Takes an Arguments like any command handler; main calls it with an empty one for --version.
int Version(const Arguments& arguments);  // info_commands.cpp

namespace {

// commands is a function, not a table, so a list can be built on its first call, as
// PrinterCommands does with its static vector, while kGroups itself stays a compile-time constant.
struct Group {
  const char* title;  // a section of the manual page (help2man's *Title*)
  const char* intro;
  const std::vector<Command>& (*commands)();
};

// The order here is the order of the sections in the help and of the names in the short usage, and
// also the search order of Find, where the first match wins. An empty intro is skipped by
// FullHelp.
constexpr Group kGroups[] = {
    {"Scale commands", "", ScaleCommands},
    {"Printer commands",
     "The library only queues printer work: its printer thread sends it, and what\n"
     "is still queued when the tool ends is lost. So these commands first open the\n"
     "printer port as the library will, and queue nothing when it cannot be opened\n"
     "or the printer reports a fault; then they say \"queued\" and stay until the\n"
     "printer log (POSPrinter/Autolog) shows the work sent, or a moment when the\n"
     "log is off.\n",
     PrinterCommands},
    {"Information commands", "", InfoCommands},
};

// The manual page is made from this text by help2man: "*Title*" lines are its
// sections, a line ending in ':' before an indented one a subsection, and
// indented lines with a tag (an option, an exit code) tagged paragraphs.
constexpr const char kDescription[] =
    "Usage: kestrune COMMAND [OPTION]... [ARGUMENT]...\n"
    "  or:  kestrune --help | --version\n"
    "The scale board, the receipt printer and the cash drawer of this terminal\n"
    "through the library's C API, with the settings of the configuration file\n"
    "beside the library (DalvexKestrune.xml), or of the one KESTRUNE_CONFIG names.\n"
    "'kestrune COMMAND --help' shows one command.\n";

constexpr const char kEnvironment[] =
    "Environment:\n"
    "  KESTRUNE_CONFIG     the configuration file that the library reads in place\n"
    "                      of the one beside it (a virtual terminal's kestrune.env\n"
    "                      sets it); ignored by a set-user-id program\n"
    "  KESTRUNE_COMn       the Linux device of the serial port COMn, as the library\n"
    "                      takes it (/dev/ttyS<n-1> when unset)\n"
    "  KESTRUNE_SYSFS_ROOT, KESTRUNE_DEV_ROOT\n"
    "                      where the library looks for USB printers on Linux (/sys\n"
    "                      and /dev when unset; a virtual terminal sets them)\n"
    "  KESTRUNE_DEBUG      1: the library traces every failed system call to\n"
    "                      standard error; a path: to that file\n"
    "  KESTRUNE_CODE_PAGE  the printer's character table that print-text writes\n"
    "                      text in: PC437 (when unset), PC850, PC852, PC858, PC866\n"
    "                      or WPC1252\n"
    "\n"
    "Files:\n"
    "  DalvexKestrune.xml  the configuration, beside the library file unless\n"
    "                      KESTRUNE_CONFIG names another (kestrune config)\n"
    "  DalvexKestrune.xml.broken\n"
    "                      a broken configuration, kept when the library replaced\n"
    "                      it with its default document\n"
    "\n"
    "Examples:\n"
    "  $ kestrune status\n"
    "  $ kestrune print-text --wait \"Test receipt\"\n"

    "  $ kestrune weigh --watch --interval 500\n";

// The space is added only when there is a synopsis, so a command without one gives its bare name,
// with no trailing blank before the colon that FullHelp appends.
std::string Synopsis(const Command& command) {
  return std::string(command.name) + (*command.synopsis ? " " : "") + command.synopsis;
}

// Gives every line a two-space indent and a newline, whether or not the text ends in one: "a\nb"
// and "a\nb\n" both print two lines. Empty text prints nothing.
void PrintIndented(std::FILE* out, const char* text) {
  for (const char* line = text; *line;) {
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) end = line + std::strlen(line);
    std::fprintf(out, "  %.*s\n", static_cast<int>(end - line), line);
    // Steps over the newline, or stays on the terminator so that the loop ends; adding one there
    // would read past the string.
    line = *end ? end + 1 : end;
  }
}

// "  3    the port ...", its continuation lines under the meaning.
void PrintExitTable(std::FILE* out) {
  for (const ExitMeaning& exit : kExitTable) {
    // Two spaces, a four-wide code and one space make seven columns, which is the width of the
    // indent that follows each newline in the meaning below.
    std::fprintf(out, "  %-4d ", exit.code);
    for (const char* c = exit.meaning; *c; ++c)
      std::fprintf(out, *c == '\n' ? "\n       " : "%c", *c);
    std::fprintf(out, "\n");
  }
}

// The layout is what help2man parses: the asterisks, the colon after each synopsis and the indent
// under it must stay together, or a command loses its subsection in the manual page.
void FullHelp() {
  std::printf("%s\n", kDescription);
  for (const Group& group : kGroups) {
    std::printf("*%s*\n\n", group.title);
    if (*group.intro) std::printf("%s\n", group.intro);
    for (const Command& command : group.commands()) {
      std::printf("%s:\n", Synopsis(command).c_str());
      PrintIndented(stdout, command.help);
      std::printf("\n");
    }
  }
  std::printf("*Exit status*\n\n");
  PrintExitTable(stdout);
  std::printf("\n%s", kEnvironment);
}

// Prints the help text as it stands, without the extra indent that FullHelp needs for the manual
// page.
void CommandHelp(const Command& command) {
  std::printf("Usage: kestrune %s\n%s\nExit status:\n", Synopsis(command).c_str(), command.help);
  PrintExitTable(stdout);
}

// Goes to standard error because main shows it only for a wrong call; requested help goes to
// standard output.
void ShortUsage() {
  std::fprintf(stderr, "Usage: kestrune COMMAND [OPTION]... [ARGUMENT]...\nCommands:");
  for (const Group& group : kGroups)
    for (const Command& command : group.commands()) std::fprintf(stderr, " %s", command.name);
  std::fprintf(stderr, "\n'kestrune --help' tells more.\n");
}

// The result points into the vector that commands() returns by reference, so such a vector must
// outlive the call, as a function's static does. The name must match exactly; an unknown one gives
// nullptr.
const Command* Find(const std::string& name) {
  for (const Group& group : kGroups)
    for (const Command& command : group.commands())
      if (name == command.name) return &command;
  return nullptr;
}

// Words after "--" are operands, so "print-text -- --help" is no request for help and goes on to
// ParseArguments.
bool AsksForHelp(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (word == "--") return false;
    if (word == "--help" || word == "-h") return true;
  }
  return false;
}

int Run(const Command& command, const std::vector<std::string>& words) {
  // Asked before parsing, so that "print-image --help" works although the command requires a FILE.
  if (AsksForHelp(words)) {
    CommandHelp(command);
    return kExitOk;
  }
  Arguments arguments;
  std::string error;
  // Handlers depend on this check: PrintImage reads positional[0] without testing for it, since
  // its table entry demands exactly one argument.
  if (!ParseArguments(command, words, &arguments, &error)) {
    std::fprintf(stderr, "kestrune %s: %s\nUsage: kestrune %s\n", command.name, error.c_str(),
                 Synopsis(command).c_str());
    return kExitUsage;
  }
  return command.run(arguments);
}

}  // namespace
}  // namespace kestrune::cli

int main(int argc, char** argv) {
  using namespace kestrune::cli;
  // Must come first: the index 1 and begin() + 2 below need at least a command name.
  if (argc < 2) {
    ShortUsage();
    return kExitUsage;
  }
  std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::string name = arguments[1];
  std::vector<std::string> words(arguments.begin() + 2, arguments.end());
  // Tested before Find, so a command named "help" would never be reached. Further words are
  // ignored: "kestrune help cut" shows the full help.
  if (name == "--help" || name == "-h" || name == "help") {
    FullHelp();
    return kExitOk;
  }
  if (name == "--version" || name == "-V") {
    if (words.empty()) return Version({});
    std::fprintf(stderr, "kestrune: --version takes no argument\n");
    return kExitUsage;
  }
  if (const Command* command = Find(name)) return Run(*command, words);
  std::fprintf(stderr, "kestrune: unknown command %s\n", name.c_str());
  ShortUsage();
  return kExitUsage;
}
