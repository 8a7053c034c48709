#pragma once
// The readable text form of decoded commands, one command a line:
//   init  size 2  text "ABC"  lf  cr  cut  cut full feed 3  pulse 0 200 232
//   width 58  status 2  raster 48x100  raster 48x100 mode 1  unknown 1b 99
// In a text, the bytes 0x20 to 0x7e stand for themselves except '"', '\' and
// '|', which are written \", \\ and \x7c; every other byte is \xHH. So no line
// holds a line end or a '|', and lines can be joined with '|' unambiguously.
#include <string>
#include <vector>

#include "escpos/command.h"

namespace kestrune::escpos {

std::string FormatCommand(const Command& command);
std::vector<std::string> FormatCommands(const std::vector<Command>& commands);

}  // namespace kestrune::escpos
