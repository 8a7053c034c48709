#pragma once
// A receipt's commands as the session page lists them: one a line in the
// decoder's text form (command_text.h), with a run of the same status request (the
// printer thread asks before every task, and between tasks every cycle)
// folded into one line with its count, a run of unknown bytes folded into
// one line with the first of them and their count, and a line feed that
// feeds a line with nothing printed on it marked as the empty line it makes.
#include <string>
#include <vector>

#include "escpos/command.h"

namespace kestrune::escpos {

struct CommandList {
  std::vector<std::string> lines;
  size_t commands = 0;  // before folding
  size_t statusRequests = 0;
};

// "status 2 x14" for fourteen status requests in a row; "lf (empty line)".
CommandList ListCommands(const std::vector<Command>& commands);

}  // namespace kestrune::escpos
