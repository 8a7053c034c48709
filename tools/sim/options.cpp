#include "sim/options.h"

#include <array>
#include <string_view>

#include "simcommon/program_options.h"
#include "simcommon/raw_port_server.h"

namespace kestrune::sim {

const char kUsage[] =
    "usage: kestrune-sim [options]\n"
    "Starts a virtual terminal: the scale-board simulator and the receipt printer\n"
    "simulator, a configuration file for the library, the KESTRUNE_COMn variables\n"
    "and KESTRUNE_CONFIG (DIR/kestrune.env) and, for the Windows library under\n"
    "Wine, the COM port links. Then takes\n"
    "commands (see below) on standard input and on its control port until quit,\n"
    "end of input, SIGINT or SIGTERM.\n"
    "  --model CODE        terminal model: KA1 KA2 KB1 KC1 KC2 KD1 KE1 KF1 KG1 (KC1)\n"
    "  --paper 58|80       paper width in mm (80)\n"
    "  --code-page NAME    the printer's character table: PC437 (the default),\n"
    "                      PC850, PC852, PC858, PC866 or WPC1252; also\n"
    "                      exported as KESTRUNE_CODE_PAGE for the checkout\n"
    "  --printer serial|usb  how the printer is connected (serial); usb makes the\n"
    "                      USB printer tree of the Linux library under DIR/usb\n"
    "  --dir DIR           where the files and links go (a new folder under /tmp)\n"
    "  --scale-port N      the scale board is COMn (6)\n"
    "  --printer-port N    a serial printer is COMn (5)\n"
    "  --wine-prefix DIR   link DIR/dosdevices/comN to the simulated devices\n"
    "  --instance NAME     KESTRUNE_INSTANCE for the checkout (not set)\n"
    "  --weight KG         what lies on the plate at start, in kg (nothing)\n"
    "  --control PORT      TCP control port on 127.0.0.1 (0: any free port)\n"
    "  --listen [HOST:]PORT  the printer also takes ESC/POS on this TCP port, as a\n"
    "                      network printer's raw port (9100 by convention; HOST\n"
    "                      127.0.0.1 unless given); exported as\n"
    "                      KESTRUNE_SIM_PRINTER_ADDRESS"
    "  --no-stdin          take commands on the control port only\n"
    "  --scalesim PATH, --printersim PATH   the simulator programs (found beside\n"
    "                      kestrune-sim, in the build tree, or on PATH)\n"
    "Commands:\n"
    "  plate 1.235 (or weight 1.235): what lies on the plate; the board shows it\n"
    "                 less its zero point and tare   lift   silent   garbled   normal\n"
    "  cover open|close   paper out|in\n"
    "  unplug scale|printer   replug scale|printer\n"
    "  state   scale <line>   printer <line>   (a line for that simulator's control)\n"
    "  quit\n";

namespace {

constexpr std::array<std::string_view, 9> kModels = {"KA1", "KA2", "KB1", "KC1", "KC2",
                                                     "KD1", "KE1", "KF1", "KG1"};

bool TakePort(std::string_view value, int* port) {
  return simcommon::ParseNumber(value, port) && *port >= 1 && *port <= 255;
}

bool Take(std::string_view option, std::string_view value, Options* options, std::string* error) {
  auto bad = [&] {
    *error = "bad value for " + std::string(option) + ": " + std::string(value);
    return false;
  };
  if (option == "--model") {
    for (std::string_view model : kModels)
      if (model == value) {
        options->model = value;
        return true;
      }
    return bad();
  }
  if (option == "--paper") {
    if (value != "58" && value != "80") return bad();
    options->paperMm = value == "58" ? 58 : 80;
  } else if (option == "--code-page") {
    // The printer simulator's tables (escpos/code_pages.h).
    std::string name;
    for (char c : value) name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (name != "PC437" && name != "PC850" && name != "PC852" && name != "PC858" &&
        name != "PC866" && name != "WPC1252")
      return bad();
    options->codePage = name;
  } else if (option == "--printer") {
    if (value != "serial" && value != "usb") return bad();
    options->usbPrinter = value == "usb";
  } else if (option == "--scale-port") {
    if (!TakePort(value, &options->scalePort)) return bad();
  } else if (option == "--printer-port") {
    if (!TakePort(value, &options->printerPort)) return bad();
  } else if (option == "--control") {
    if (!simcommon::ParseNumber(value, &options->controlPort)) return bad();
  } else if (option == "--listen") {
    simcommon::ListenAddress address;
    if (!simcommon::ParseListenAddress(value, &address, error)) return false;
    options->listen = value;
  } else if (option == "--dir") {
    options->dir = value;
  } else if (option == "--wine-prefix") {
    options->winePrefix = value;
  } else if (option == "--instance") {
    options->instance = value;
  } else if (option == "--weight") {
    options->weight = value;
  } else if (option == "--scalesim") {
    options->scalesim = value;
  } else if (option == "--printersim") {
    options->printersim = value;
  } else {
    *error = "unknown option " + std::string(option);
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      options->help = true;
      continue;
    }
    if (option == "--no-stdin") {
      options->readStdin = false;
      continue;
    }
    if (i + 1 >= argc) {
      *error = option.substr(0, 2) == "--" ? "missing value for " + std::string(option)
                                           : "unknown argument " + std::string(option);
      return false;
    }
    if (!Take(option, argv[++i], options, error)) return false;
  }
  if (!options->usbPrinter && options->printerPort == options->scalePort) {
    *error = "the scale and the printer cannot share COM" + std::to_string(options->scalePort);
    return false;
  }
  return true;
}

}  // namespace kestrune::sim
