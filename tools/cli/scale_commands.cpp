// weigh, zero, tare, pretare, cleartare, and the drawer on a KB1's scale board.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/command_line.h"
#include "cli/port_probe.h"
#include "cli/results.h"
#include "cli/scale_access.h"
#include "cli/system.h"
#include "kestrune/kestrune.h"

namespace kestrune::cli {
namespace {

// The library takes the scale port from its configuration, whatever these say.
constexpr int kAnyPort = 6, kAnyRate = 9600;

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

// The judgement, the weight and tare, stable or not, the frame.
void PrintReading(const char (&frame)[17], int result) {
  std::string text(frame, 16);
  char status = text[0];
  bool stable = status == '1' || status == '3' || status == '5' || status == '7';
  std::printf("%s: %s kg, tare %s kg, %s, frame \"%s\" (%s)\n", Judgement(result),
              Kilograms(text.substr(1, 7)).c_str(), Kilograms(text.substr(9, 7)).c_str(),
              stable ? "stable" : "not stable", text.c_str(),
              ResultName("read_standard", result).c_str());
  std::fflush(stdout);
}

int WeighOnce() {
  char frame[17] = {0};
  int result = read_standard(frame);
  Outcome outcome = ScaleOutcome("read_standard", result);
  if (result == HS_FAIL) {
    Report("weigh", outcome.message, "read_standard", ResultName("read_standard", result));
    return outcome.exit;
  }
  PrintReading(frame, result);
  return outcome.exit;
}

int OpenScale(const char* command, const Configuration& configuration) {
  if (OpenADCom(kAnyPort, kAnyRate) == 1) return kExitOk;
  Outcome problem = ScaleProblem(configuration);
  Report(command, problem.message + OriginSuffix(configuration), "OpenADCom", "0");
  return problem.exit;
}

// One reading while watching: what keeps the readings away is said once, when
// it begins, and the watching goes on.
int WatchOnce(const Configuration& configuration, std::string* said) {
  Outcome problem{kExitOk, ""};
  char frame[17] = {0};
  int result = HS_FAIL;
  if (OpenADCom(kAnyPort, kAnyRate) != 1) {
    problem = ScaleProblem(configuration);
  } else if ((result = read_standard(frame)) == HS_FAIL) {
    problem = ScaleOutcome("read_standard", result);
  } else {
    said->clear();
    PrintReading(frame, result);
    return ScaleOutcome("read_standard", result).exit;
  }
  if (problem.message != *said)
    std::printf("waiting: %s; still watching (Ctrl-C ends)\n", problem.message.c_str());
  std::fflush(stdout);
  *said = problem.message;
  return problem.exit;
}

void PauseMs(int ms) {
  for (long long end = MonotonicMs() + ms; !StopRequested() && MonotonicMs() < end;) SleepMs(20);
}

int Watch(const Configuration& configuration, int interval, int count) {
  CatchStop();
  std::string said;
  int exit = kExitOk;
  for (int n = 0; !StopRequested() && (count == 0 || n < count); ++n) {
    if (n > 0) PauseMs(interval);
    exit = WatchOnce(configuration, &said);
  }
  return exit;
}

int Weigh(const Arguments& arguments) {
  int interval = 0, count = 0;
  if (!ParseInt(arguments.value("--interval", "200"), 0, 3600000, &interval) ||
      !ParseInt(arguments.value("--count", "0"), 0, 1000000000, &count)) {
    Fail("weigh", "--interval and --count take a whole number");
    return kExitUsage;
  }
  Configuration configuration = ReadConfiguration();
  if (arguments.has("--watch") || arguments.has("--count"))
    return Watch(configuration, interval, count);
  if (int open = OpenScale("weigh", configuration); open != kExitOk) return open;
  return WeighOnce();
}

// A failed scale call; a port that cannot be opened is looked at more closely.
int Refused(const char* command, const char* call, int result) {
  Outcome outcome = ScaleOutcome(call, result);
  if (outcome.exit == kExitNoDevice) {
    Configuration configuration = ReadConfiguration();
    outcome = ScaleProblem(configuration);
    outcome.message += OriginSuffix(configuration);
  }
  Report(command, outcome.message, call, ResultName(call, result));
  return outcome.exit;
}

// Runs a tare operation on a 6-character buffer and shows the tare it leaves.
int TareCall(const char* command, const char* call, int (*operation)(char*), std::string text) {
  char tare[7] = {0};
  text.copy(tare, 6);
  int result = operation(tare);
  if (ScaleOutcome(call, result).exit != kExitOk) return Refused(command, call, result);
  std::printf("tare %s kg (%s)\n", Kilograms(std::string(tare, 6)).c_str(),
              ResultName(call, result).c_str());
  return kExitOk;
}

int Zero(const Arguments&) {
  int result = send_zero();
  if (ScaleOutcome("send_zero", result).exit != kExitOk)
    return Refused("zero", "send_zero", result);
  std::printf("zeroed (%s)\n", ResultName("send_zero", result).c_str());
  return kExitOk;
}

int Tare(const Arguments&) {
  return TareCall("tare", "send_tare", send_tare, "");
}

int ClearTare(const Arguments&) {
  return TareCall("cleartare", "clear_tare", clear_tare, "");
}

// The characters the library lets through to the board.
bool IsTareText(const std::string& text) {
  return text.size() == 6 && text.find_first_not_of("0123456789 .") == std::string::npos;
}

// A number of kilograms becomes the board's 6-character tare text ("1.5" ->
// "1.5000", "12.345"); a text of exactly 6 characters goes to the board as it is.
bool TareText(const std::string& given, std::string* text) {
  if (given.size() == 6) {
    *text = given;
    return IsTareText(given);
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
    Fail("pretare", arguments.positional[0] +
                        " is not a tare: give kilograms below 100 (1.500), or the board's 6 "
                        "characters of digits, spaces and a point (12.345)");
    return kExitBadTareText;
  }
  return TareCall("pretare", "send_pre_tare", send_pre_tare, text);
}

}  // namespace

Outcome ScaleProblem(const Configuration& configuration) {
  CloseADCom();  // a probe that found no board may leave the port open
  PortCheck check = CheckScalePort(configuration);
  if (!check.opened && check.device.empty()) return {kExitNoDevice, check.problem};
  if (!check.opened)
    return {kExitNoDevice,
            "the scale port " + check.where() +
                (check.busy ? " is held by another program: " : " cannot be opened: ") +
                check.problem};
  return {kExitNoDevice, "no scale board answers on " + check.where() +
                             ": the port opens, but no weight frame comes"};
}

int BoardDrawer(const Configuration& configuration) {
  int result = OpenCashDrawerEx();
  if (result == HS_OK) {
    std::printf("drawer opened: the scale board acknowledged OPEN (HS_OK)\n");
    return kExitOk;
  }
  std::string name = ResultName("OpenCashDrawerEx", result);
  if (OpenADCom(kAnyPort, kAnyRate) != 1) {
    Outcome problem = ScaleProblem(configuration);
    Report("drawer", problem.message + OriginSuffix(configuration), "OpenCashDrawerEx", name);
    return problem.exit;
  }
  Report("drawer", "the scale board did not acknowledge the drawer command OPEN",
         "OpenCashDrawerEx", name);
  return kExitNoAck;
}

const std::vector<Command>& ScaleCommands() {
  static const std::vector<Command> commands = {
      {"weigh",
       "[--watch] [--interval MS] [--count N]",
       "Reads the weight once and shows the range judgement, the weight and tare,\n"
       "whether it is stable, and the frame the library made of the board's line.\n"
       "  --watch        keep reading until interrupted (Ctrl-C); while no board\n"
       "                 answers or no frame comes, say so once and keep watching\n"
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
       "Sets a preset tare: kilograms below 100 (1.500), or the board's own 6\n"
       "characters of digits, spaces and a point (12.345), sent as they are.\n",
       {},
       1,
       1,
       PreTare},
      {"cleartare", "", "Removes the tare.\n", {}, 0, 0, ClearTare},
  };
  return commands;
}

}  // namespace kestrune::cli
