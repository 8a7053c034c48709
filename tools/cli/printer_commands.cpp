// print-text, print-image, cut, drawer.
//
// The library only queues printer work and returns; its printer thread prints
// it within the next cycles, and nothing of the C API tells when that is done.
// So these commands stay a while after queueing (--wait) before the process,
// and the thread with it, ends.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/command_line.h"
#include "cli/results.h"
#include "cli/system.h"
#include "kestrune/kestrune.h"

namespace kestrune::cli {
namespace {

// Text and drawer tasks take one cycle of the thread (about 200 ms and the
// bytes); the cut waits a second first. Images take longer on a paced line.
constexpr int kTextWaitMs = 1500;
constexpr int kCutWaitMs = 2500;
constexpr int kDrawerWaitMs = 1000;
constexpr int kImageWaitMs = 4000;

// The font sizes the printer thread tells apart: below 30 normal, 30 to 39
// with GS ! 1, 40 and above with GS ! 2.
constexpr int kFontSizes[] = {0, 30, 40};

const OptionSpec kWait = {"--wait", true};

bool WaitOption(const char* command, const Arguments& arguments, int fallback, int* ms) {
  if (ParseInt(arguments.value("--wait", std::to_string(fallback)), 0, 600000, ms)) return true;
  std::fprintf(stderr, "kestrune %s: --wait takes milliseconds\n", command);
  return false;
}

int OpenThePrinter(const char* command) {
  int result = OpenPrinter();
  Outcome outcome = PrinterOutcome("OpenPrinter", result);
  if (outcome.exit != kExitOk)
    Report(command, outcome.message, "OpenPrinter", ResultName("OpenPrinter", result));
  return outcome.exit;
}

// Checks one posting call; reports a failure.
int Posted(const char* command, const char* call, int result) {
  Outcome outcome = PrinterOutcome(call, result);
  if (outcome.exit != kExitOk) Report(command, outcome.message, call, ResultName(call, result));
  return outcome.exit;
}

int PrintLines(const Arguments& arguments) {
  int size = 0, wait = 0;
  if (!ParseInt(arguments.value("--size", "0"), 0, 2, &size)) {
    std::fprintf(stderr, "kestrune print-text: --size takes 0, 1 or 2\n");
    return kExitUsage;
  }
  if (!WaitOption("print-text", arguments, kTextWaitMs, &wait)) return kExitUsage;
  std::vector<std::string> lines = arguments.positional;
  if (lines.empty())
    for (std::string line; std::getline(std::cin, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  if (int open = OpenThePrinter("print-text"); open != kExitOk) return open;
  for (const std::string& line : lines)
    if (int exit = Posted("print-text", "PrintText", PrintText(line.c_str(), kFontSizes[size])))
      return exit;
  if (int exit = Posted("print-text", "BeginPrint", BeginPrint(0))) return exit;
  SleepMs(wait);
  std::printf("printed %zu line%s at size %d\n", lines.size(), lines.size() == 1 ? "" : "s", size);
  return kExitOk;
}

int PrintImage(const Arguments& arguments) {
  int wait = 0;
  if (!WaitOption("print-image", arguments, kImageWaitMs, &wait)) return kExitUsage;
  const std::string& path = arguments.positional[0];
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fclose(file);
  } else {
    std::fprintf(stderr, "kestrune print-image: cannot read %s\n", path.c_str());
    return kExitNoFile;
  }
  if (int open = OpenThePrinter("print-image"); open != kExitOk) return open;
  if (int exit = Posted("print-image", "PrintBitmapFile", PrintBitmapFile(path.c_str(), 0)))
    return exit;
  SleepMs(wait);
  std::printf("printed %s\n", path.c_str());
  return kExitOk;
}

int Cut(const Arguments& arguments) {
  int wait = 0;
  if (!WaitOption("cut", arguments, kCutWaitMs, &wait)) return kExitUsage;
  if (int open = OpenThePrinter("cut"); open != kExitOk) return open;
  if (int exit = Posted("cut", "CutPaper", CutPaper(0))) return exit;
  SleepMs(wait);
  std::printf("cut\n");
  return kExitOk;
}

int Drawer(const Arguments& arguments) {
  int wait = 0;
  if (!WaitOption("drawer", arguments, kDrawerWaitMs, &wait)) return kExitUsage;
  int result = OpenCashDrawerEx();
  Outcome outcome = ScaleOutcome("OpenCashDrawerEx", result);
  if (outcome.exit != kExitOk) {
    Report("drawer", outcome.message, "OpenCashDrawerEx", ResultName("OpenCashDrawerEx", result));
    return outcome.exit;
  }
  SleepMs(wait);
  std::printf("drawer opened\n");
  return kExitOk;
}

}  // namespace

const std::vector<Command>& PrinterCommands() {
  static const std::vector<Command> commands = {
      {"print-text",
       "[--size 0|1|2] [--wait MS] [LINE...]",
       "Prints the lines given, or the lines of standard input, as one receipt.\n"
       "  --size 0|1|2   0 normal (font size 0), 1 GS ! 1 (font size 30),\n"
       "                 2 GS ! 2 (font size 40)\n"
       "  --wait MS      how long to stay for the printer thread (1500)\n",
       {{"--size", true}, kWait},
       0,
       -1,
       PrintLines},
      {"print-image",
       "[--wait MS] FILE",
       "Prints a BMP or JPEG image.\n"
       "  --wait MS      how long to stay for the printer thread (4000)\n",
       {kWait},
       1,
       1,
       PrintImage},
      {"cut",
       "[--wait MS]",
       "Cuts the paper.\n  --wait MS      how long to stay for the printer thread (2500)\n",
       {kWait},
       0,
       0,
       Cut},
      {"drawer",
       "[--wait MS]",
       "Opens the cash drawer (on the printer, or on the scale board of a KB1).\n"
       "  --wait MS      how long to stay for the printer thread (1000)\n",
       {kWait},
       0,
       0,
       Drawer},
  };
  return commands;
}

}  // namespace kestrune::cli
