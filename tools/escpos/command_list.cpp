#include "escpos/command_list.h"

#include <variant>

#include "escpos/command_text.h"

namespace kestrune::escpos {
namespace {

// True for what puts dots on the line being built.
bool Prints(const Command& command) {
  return std::holds_alternative<Text>(command);
}

// True for what leaves the printer at the start of an empty line: a line
// printed, an image (printed below the line), the line buffer cleared.
bool EndsLine(const Command& command) {
  return std::holds_alternative<LineFeed>(command) ||
         std::holds_alternative<RasterImage>(command) ||
         std::holds_alternative<Initialize>(command) || std::holds_alternative<Cut>(command);
}

// A run of unknown pieces is one line: the first bytes, and how many in all.
size_t FoldUnknown(const std::vector<Command>& commands, size_t i, CommandList* list) {
  constexpr size_t kShown = 8;
  std::string bytes;
  size_t end = i;
  for (; end < commands.size() && std::holds_alternative<Unknown>(commands[end]); ++end)
    bytes += std::get<Unknown>(commands[end]).bytes;
  std::string line = FormatCommand(Unknown{bytes.substr(0, kShown)});
  if (end - i > 1 || bytes.size() > kShown) line += " (" + std::to_string(bytes.size()) + " bytes)";
  list->lines.push_back(line);
  return end;
}

}  // namespace

CommandList ListCommands(const std::vector<Command>& commands) {
  CommandList list;
  list.commands = commands.size();
  bool lineHasText = false;
  for (size_t i = 0; i < commands.size();) {
    const Command& command = commands[i];
    std::string line = FormatCommand(command);
    if (std::holds_alternative<StatusRequest>(command)) {
      size_t run = 1;
      while (i + run < commands.size() && commands[i + run] == command) ++run;
      list.statusRequests += run;
      list.lines.push_back(run == 1 ? line : line + " x" + std::to_string(run));
      i += run;
      continue;
    }
    if (std::holds_alternative<Unknown>(command)) {
      i = FoldUnknown(commands, i, &list);
      continue;
    }
    if (std::holds_alternative<LineFeed>(command) && !lineHasText) line += " (empty line)";
    if (Prints(command)) lineHasText = true;
    if (EndsLine(command)) lineHasText = false;
    list.lines.push_back(line);
    ++i;
  }
  return list;
}

}  // namespace kestrune::escpos
