#include "printersim/control_commands.h"

#include <algorithm>
#include <iterator>

#include "escpos/command_text.h"
#include "simcommon/control_text.h"

namespace kestrune::printersim {
namespace {

using simcommon::FromHex;
using simcommon::ToHex;
using simcommon::WithoutLineEnd;

constexpr std::string_view kKinds[] = {"init",    "size",  "text",    "lf",     "cr",     "cut",
                                       "pulse",   "width", "table",   "status", "raster", "known",
                                       "unknown", "bytes", "answers", "pending"};

std::string SetStatus(Printer& printer, std::string_view value) {
  if (value == "none") {
    printer.setStatusAnswer({});
    return "ok";
  }
  std::string bytes;
  if (!FromHex(value, &bytes) || bytes.empty()) return "error hex bytes or none expected";
  printer.setStatusAnswer(std::move(bytes));
  return "ok";
}

std::string ApplySet(Printer& printer, std::string_view rest) {
  size_t space = rest.find(' ');
  if (space == std::string_view::npos) return "error set <key> <value>";
  std::string_view key = rest.substr(0, space);
  if (key == "status") return SetStatus(printer, rest.substr(space + 1));
  return "error unknown setting " + std::string(key);
}

std::string Count(const Printer& printer, std::string_view kind) {
  if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) {
    return "error unknown kind " + std::string(kind);
  }
  return "ok " + std::to_string(printer.count(kind));
}

std::string Decoded(const Printer& printer) {
  std::string reply = "ok";
  char separator = ' ';
  for (const std::string& line : escpos::FormatCommands(printer.decoded())) {
    reply += separator;
    reply += line;
    separator = '|';
  }
  return reply;
}

std::string State(const Printer& printer) {
  const std::string& answer = printer.statusAnswer();
  return "ok status=" + (answer.empty() ? std::string("none") : ToHex(answer)) +
         " bytes=" + std::to_string(printer.count("bytes")) +
         " pending=" + std::to_string(printer.count("pending"));
}

std::string WithHex(const std::string& bytes) {
  return bytes.empty() ? "ok" : "ok " + ToHex(bytes);
}

}  // namespace

std::string ApplyControlCommand(Printer& printer, std::string_view line, bool* quit) {
  line = WithoutLineEnd(line);
  if (line.rfind("set ", 0) == 0) return ApplySet(printer, line.substr(4));
  if (line.rfind("count ", 0) == 0) return Count(printer, line.substr(6));
  if (line == "received") return WithHex(printer.received());
  if (line == "decoded") return Decoded(printer);
  if (line == "state") return State(printer);
  if (line == "table") return "ok " + std::string(escpos::CodePageName(printer.table()));
  if (line == "clear") {
    printer.clear();
    return "ok";
  }
  if (line == "reset") {
    printer.reset();
    return "ok";
  }
  if (line == "quit") {
    *quit = true;
    return "ok";
  }
  return "error unknown command";
}

}  // namespace kestrune::printersim
