// weigh, zero, tare, pretare, cleartare.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/command_line.h"
#include "cli/results.h"
#include "cli/system.h"
#include "kestrune/kestrune.h"

namespace kestrune::cli {
namespace {

volatile std::sig_atomic_t gStop = 0;

void OnStop(int) {
  gStop = 1;
}

std::string Kilograms(const std::string& text) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || text.find("--") != std::string::npos) return text;
  char formatted[32];
  std::snprintf(formatted, sizeof formatted, "%.3f", value);
  return formatted;
}

const char* Judgement(int result) {
  switch (result) {
    case HS_OK:
      return "in range";
    case HS_UNDERLOAD:
      return "under the range";
    case HS_OVERLOAD:
      return "over the range";
    default:
      return "no usable weight";
  }
}

// One reading: the judgement, the weight and tare, stable or not, the frame.
int WeighOnce() {
  char frame[17] = {0};
  int result = read_standard(frame);
  Outcome outcome = ScaleOutcome("read_standard", result);
  if (result == HS_FAIL) {
    Report("weigh", outcome.message, "read_standard", ResultName("read_standard", result));
    return outcome.exit;
  }
  std::string text(frame, 16);
  char status = text[0];
  bool stable = status == '1' || status == '3' || status == '5' || status == '7';
  std::printf("%s: %s kg, tare %s kg, %s, frame \"%s\" (%s)\n", Judgement(result),
              Kilograms(text.substr(1, 7)).c_str(), Kilograms(text.substr(9, 7)).c_str(),
              stable ? "stable" : "not stable", text.c_str(),
              ResultName("read_standard", result).c_str());
  std::fflush(stdout);
  return outcome.exit;
}

int OpenScale(const char* command) {
  if (OpenADCom(6, 9600) == 1) return kExitOk;
  Report(command, "the scale port cannot be opened, or no scale board answers there", "OpenADCom",
         "0");
  return kExitNoDevice;
}

int Weigh(const Arguments& arguments) {
  int interval = 0, count = 0;
  if (!ParseInt(arguments.value("--interval", "200"), 0, 3600000, &interval) ||
      !ParseInt(arguments.value("--count", "0"), 0, 1000000000, &count)) {
    std::fprintf(stderr, "kestrune weigh: --interval and --count take a whole number\n");
    return kExitUsage;
  }
  if (int open = OpenScale("weigh"); open != kExitOk) return open;
  bool watch = arguments.has("--watch") || arguments.has("--count");
  if (!watch) return WeighOnce();
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
  int exit = kExitOk;
  for (int n = 0; !gStop && (count == 0 || n < count); ++n) {
    if (n > 0) SleepMs(interval);
    exit = WeighOnce();
  }
  return exit;
}

// Runs a tare operation on a 6-character buffer and shows the tare it leaves.
int TareCall(const char* command, const char* call, int (*operation)(char*), std::string text) {
  char tare[7] = {0};
  text.copy(tare, 6);
  int result = operation(tare);
  Outcome outcome = ScaleOutcome(call, result);
  if (outcome.exit != kExitOk) {
    Report(command, outcome.message, call, ResultName(call, result));
    return outcome.exit;
  }
  std::printf("tare %s kg (%s)\n", Kilograms(std::string(tare, 6)).c_str(),
              ResultName(call, result).c_str());
  return kExitOk;
}

int Zero(const Arguments&) {
  int result = send_zero();
  Outcome outcome = ScaleOutcome("send_zero", result);
  if (outcome.exit != kExitOk) {
    Report("zero", outcome.message, "send_zero", ResultName("send_zero", result));
    return outcome.exit;
  }
  std::printf("zeroed (%s)\n", ResultName("send_zero", result).c_str());
  return kExitOk;
}

int Tare(const Arguments&) {
  return TareCall("tare", "send_tare", send_tare, "");
}

int ClearTare(const Arguments&) {
  return TareCall("cleartare", "clear_tare", clear_tare, "");
}

// A number of kilograms becomes the board's 6-character tare text ("1.5" ->
// "1.5000", "12.345"); a text of exactly 6 characters goes to the board as it is.
bool TareText(const std::string& given, std::string* text) {
  if (given.size() == 6) {
    *text = given;
    return true;
  }
  char* end = nullptr;
  double kg = std::strtod(given.c_str(), &end);
  if (given.empty() || *end != '\0' ||
      given.find_first_not_of("0123456789.") != std::string::npos || kg >= 99.9995)
    return false;
  char formatted[16];
  std::snprintf(formatted, sizeof formatted, kg < 9.99995 ? "%.4f" : "%06.3f", kg);
  *text = formatted;
  return true;
}

int PreTare(const Arguments& arguments) {
  std::string text;
  if (!TareText(arguments.positional[0], &text)) {
    std::fprintf(stderr,
                 "kestrune pretare: %s is not a tare: give kilograms below 100 (1.500) or the "
                 "board's 6 characters (12.345)\n",
                 arguments.positional[0].c_str());
    return kExitUsage;
  }
  return TareCall("pretare", "send_pre_tare", send_pre_tare, text);
}

}  // namespace

const std::vector<Command>& ScaleCommands() {
  static const std::vector<Command> commands = {
      {"weigh",
       "[--watch] [--interval MS] [--count N]",
       "Reads the weight once and shows the range judgement, the weight and tare, whether\n"
       "it is stable, and the frame the library made of the board's line.\n"
       "  --watch        keep reading until interrupted (Ctrl-C)\n"
       "  --interval MS  between readings (200)\n"
       "  --count N      stop after N readings (implies --watch)\n",
       {{"--watch", false}, {"--interval", true}, {"--count", true}},
       0,
       0,
       Weigh},
      {"zero", "", "Sets the scale's zero point (ZERO, then CALZ).\n", {}, 0, 0, Zero},
      {"tare",
       "",
       "Takes what lies on the plate as the tare and shows the board's tare.\n",
       {},
       0,
       0,
       Tare},
      {"pretare",
       "KG",
       "Sets a preset tare: kilograms below 100 (1.500), or the board's own 6 characters\n"
       "(12.345), which are sent as they are.\n",
       {},
       1,
       1,
       PreTare},
      {"cleartare", "", "Removes the tare.\n", {}, 0, 0, ClearTare},
  };
  return commands;
}

}  // namespace kestrune::cli
