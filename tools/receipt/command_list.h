#pragma once
// A receipt's commands as the session page lists them: one a line in the
// printer simulator's text form, with a run of the same status request (the
// printer thread asks before every task, and between tasks every cycle)
// folded into one line with its count, and a line feed that feeds a line with
// nothing printed on it marked as the empty line it makes.
#include <string>
#include <vector>

#include "printersim/escpos_command.h"

namespace kestrune::receipt {

struct CommandList {
  std::vector<std::string> lines;
  size_t commands = 0;  // before folding
  size_t statusRequests = 0;
};

// "status 2 x14" for fourteen status requests in a row; "lf (empty line)".
CommandList ListCommands(const std::vector<escpos::Command>& commands);

}  // namespace kestrune::receipt
