#include "scalesim/options.h"

#include <string_view>
#include <utility>

namespace kestrune::scalesim {

const char kUsage[] =
    "usage: kestrune-scalesim [options]\n"
    "Simulates the scale board on a pseudo-terminal, for running a checkout\n"
    "application or the library's tests without a scale.\n"
    "\n"
    "  --kind W|S        frame format: WGT:... frames, or S frames (model KG1)\n"
    "  --interval MS     time between frames (default 100)\n"
    "  --load KG         what lies on the plate at start, in kg (1.235); the frames\n"
    "                    show it less the zero point and the tare\n"
    "  --weight TEXT     the frames' weight field as it is: 6 characters for W\n"
    "                    (01.235, --O---), 7 for S (001.235)\n"
    "  --tare TEXT       the frames' tare field, 6 characters (00.500)\n"
    "  --status DIGIT    status digit of W frames (default 1, stable)\n"
    "  --link PATH       make PATH a symlink to the pseudo-terminal (removed at exit)\n"
    "  --control PORT    TCP control port on 127.0.0.1 (default 0: any free port)\n"
    "  --session-dir DIR append the commands received, the replies and the settings\n"
    "                    changed through control to DIR/scale-events.tsv\n"
    "\n"
    "Prints \"pty <path>\", \"control <port>\" and \"ready\", then runs until SIGTERM,\n"
    "SIGINT or the control command quit. Control lines (one reply each, \"ok ...\"\n"
    "or \"error <why>\"):\n"
    "  set load <kg>   set weight|tare|status|kind|range|tareflag|stable|sign <value>\n"
    "  set interval <ms>   set mode normal|silent|noise|raw   set raw <hex bytes>\n"
    "  set ack all|none|calz   set nack silent|frame   set delay <ms>\n"
    "  received   clear   reset   state   unplug   replug   quit\n"
    "Board commands on the line: PAUSE, RESUME, ZERO, CALZ, TARE, YTARE<6 chars>,\n"
    "OPEN, each ending in CR LF; acknowledged with RET:OK CR LF as set by 'set ack'.\n"
    "ZERO and CALZ make the load the zero point, TARE the load above it the tare,\n"
    "YTARE sets the tare; the frames show load - zero - tare.\n";

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  static constexpr std::pair<std::string_view, std::string_view> kSettings[] = {
      {"--kind", "kind"},     {"--interval", "interval"}, {"--load", "load"},
      {"--weight", "weight"}, {"--tare", "tare"},         {"--status", "status"},
  };
  std::vector<std::string> kind;  // the kind goes first: it decides the weight's length
  auto take = [&](std::string_view option, std::string_view value, std::string*) {
    if (option == "--session-dir") {
      options->sessionDir = value;
      return simcommon::OptionResult::kTaken;
    }
    for (const auto& [name, key] : kSettings) {
      if (option != name) continue;
      std::string line = "set " + std::string(key) + " " + std::string(value);
      (key == "kind" ? kind : options->settings).push_back(line);
      return simcommon::OptionResult::kTaken;
    }
    return simcommon::OptionResult::kUnknown;
  };
  if (!simcommon::ParseProgramOptions(argc, argv, options, take, error)) return false;
  options->settings.insert(options->settings.begin(), kind.begin(), kind.end());
  return true;
}

}  // namespace kestrune::scalesim
