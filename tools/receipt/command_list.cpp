#include "receipt/command_list.h"

#include <variant>

#include "printersim/escpos_text.h"

namespace kestrune::receipt {
namespace {

// True for what puts dots on the line being built.
bool Prints(const escpos::Command& command) {
  return std::holds_alternative<escpos::Text>(command);
}

// True for what leaves the printer at the start of an empty line: a line
// printed, an image (printed below the line), the line buffer cleared.
bool EndsLine(const escpos::Command& command) {
  return std::holds_alternative<escpos::LineFeed>(command) ||
         std::holds_alternative<escpos::RasterImage>(command) ||
         std::holds_alternative<escpos::Initialize>(command) ||
         std::holds_alternative<escpos::Cut>(command);
}

}  // namespace

CommandList ListCommands(const std::vector<escpos::Command>& commands) {
  CommandList list;
  list.commands = commands.size();
  bool lineHasText = false;
  for (size_t i = 0; i < commands.size();) {
    const escpos::Command& command = commands[i];
    std::string line = escpos::FormatCommand(command);
    if (std::holds_alternative<escpos::StatusRequest>(command)) {
      size_t run = 1;
      while (i + run < commands.size() && commands[i + run] == command) ++run;
      list.statusRequests += run;
      list.lines.push_back(run == 1 ? line : line + " x" + std::to_string(run));
      i += run;
      continue;
    }
    if (std::holds_alternative<escpos::LineFeed>(command) && !lineHasText) line += " (empty line)";
    if (Prints(command)) lineHasText = true;
    if (EndsLine(command)) lineHasText = false;
    list.lines.push_back(line);
    ++i;
  }
  return list;
}

}  // namespace kestrune::receipt
