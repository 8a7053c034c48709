#include "printersim/options.h"

#include <charconv>
#include <string_view>

namespace kestrune::printersim {

const char kUsage[] =
    "usage: kestrune-printersim [options]\n"
    "Simulates the terminal's ESC/POS receipt printer on a pseudo-terminal, for\n"
    "running a checkout application or the library's tests without a printer.\n"
    "\n"
    "  --status HEX|none   answer to DLE EOT 2 (default 12, ready; 16 cover open,\n"
    "                      32 paper out, 36), or no answer\n"
    "  --link PATH         make PATH a symlink to the pseudo-terminal (removed at exit)\n"
    "  --control PORT      TCP control port on 127.0.0.1 (default 0: any free port)\n"
    "  --usb-root DIR      also show the printer as a USB printer (usblp) in a sysfs-\n"
    "                      like tree under DIR: DIR/sys and DIR/dev (removed at exit)\n"
    "  --usb-vendor HEX    idVendor of that device (default 0416)\n"
    "  --usb-product HEX   idProduct (default 7540)\n"
    "  --usb-serial TEXT   serial (default KSIM0001)\n"
    "  --usb-lp N          the device is lpN (default 0)\n"
    "\n"
    "Prints \"pty <path>\", \"control <port>\" and \"ready\", then runs until SIGTERM,\n"
    "SIGINT or the control command quit. Control lines (one reply each, \"ok ...\"\n"
    "or \"error <why>\"):\n"
    "  set status <hex>|none   received   decoded   count <kind>   state\n"
    "  sync   clear   reset   quit\n"
    "decoded gives the commands one after the other, joined with '|':\n"
    "  ok init|size 2|text \"ABC\"|lf|cut|pulse 0 200 232|raster 48x100|unknown 1b 99\n";

namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

// A value option; false with *error when its value is malformed or it is unknown.
bool ApplyOption(std::string_view option, std::string_view value, Options* options,
                 std::string* error) {
  if (option == "--status") {
    options->settings.push_back("set status " + std::string(value));
  } else if (option == "--link") {
    options->link = value;
  } else if (option == "--usb-root") {
    options->usbRoot = value;
  } else if (option == "--usb-vendor") {
    options->usb.vendor = value;
  } else if (option == "--usb-product") {
    options->usb.product = value;
  } else if (option == "--usb-serial") {
    options->usb.serial = value;
  } else if (option == "--usb-lp") {
    if (ParseNumber(value, &options->usb.lpNumber) && options->usb.lpNumber < 256) return true;
    *error = "bad lp number " + std::string(value);
    return false;
  } else if (option == "--control") {
    if (ParseNumber(value, &options->controlPort)) return true;
    *error = "bad control port " + std::string(value);
    return false;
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
    if (i + 1 >= argc) {
      *error = "missing value for " + std::string(option);
      return false;
    }
    if (!ApplyOption(option, argv[++i], options, error)) return false;
  }
  return true;
}

}  // namespace kestrune::printersim
