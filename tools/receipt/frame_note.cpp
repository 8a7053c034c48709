#include "receipt/frame_note.h"

#include <cstdio>
#include <cstdlib>

namespace kestrune::receipt {
namespace {

// "01.235" as "1.235 kg"; a field that is no number as it is, quoted.
std::string Kilograms(const std::string& field) {
  const char* start = field.c_str();
  char* end = nullptr;
  double value = std::strtod(start, &end);
  bool number = end != start && field.find_first_not_of(" -.0123456789") == std::string::npos &&
                static_cast<size_t>(end - start) == field.size();
  if (!number) return "\"" + field + "\"";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f kg", value == 0 ? 0.0 : value);
  return text;
}

// "WGT:" status weight(6) "P" tare(6).
std::string StandardFrame(const std::string& frame) {
  return Kilograms(frame.substr(5, 6)) + ", tare " + Kilograms(frame.substr(12, 6)) + ", status " +
         frame.substr(4, 1);
}

// "S" tareflag stable range sign "0" weight(7).
std::string SFrame(const std::string& frame) {
  std::string weight = frame.substr(6, 7);
  if (frame[4] == '-') weight.insert(0, 1, '-');
  char range = frame[3];
  std::string judged = range == '0'                   ? "in range"
                       : range == 'F' || range == 'H' ? "under the range"
                                                      : "over the range";
  return Kilograms(weight) + (frame[1] == 'T' ? ", tare in use" : "") +
         (frame[2] == '@' ? ", stable" : ", not stable") + ", " + judged;
}

}  // namespace

FrameRun DescribeFrameRun(const std::string& text) {
  size_t colon = text.find(": ");
  if (colon == std::string::npos) return {text, ""};
  FrameRun run{text.substr(colon + 2), text.substr(0, colon)};
  const std::string& frame = run.frame;
  if (frame.size() == 18 && frame[0] == 'W' && frame[11] == 'P') {
    run.note += ": " + StandardFrame(frame);
  } else if (frame.size() == 13 && frame[0] == 'S') {
    run.note += ": " + SFrame(frame);
  }
  return run;
}

}  // namespace kestrune::receipt
