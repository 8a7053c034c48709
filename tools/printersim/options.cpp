#include "printersim/options.h"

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
    "  --session-dir DIR   write every receipt (at each cut, and the rest at exit) as\n"
    "                      DIR/receipt-NNN.bin and .png, and the page DIR/index.html\n"
    "  --model CODE        terminal model for the pictures' character grid (default KC1)\n"
    "  --paper 80|58       paper width of the pictures in mm (default 80; the paper-\n"
    "                      width command on the line changes it)\n"
    "  --code-page NAME    the printer's own character table, which its text\n"
    "                      bytes print in: PC437 (the default), PC850, PC852, PC858,\n"
    "                      PC866 or WPC1252 (ESC t selects another until ESC @)\n"
    "  --listen [HOST:]PORT  also take ESC/POS on this TCP port, as a network\n"
    "                      printer's raw port (9100 by convention; HOST 127.0.0.1\n"
    "                      unless given, PORT 0 a free one): one connection at a\n"
    "                      time, status answers on it, receipts in the same session\n"
    "\n"
    "Prints \"listen <host>:<port>\" (with --listen), \"pty <path>\", \"control\n"
    "<port>\" and \"ready\", then runs until SIGTERM, SIGINT or the control command\n"
    "quit. Control lines (one reply each, \"ok ...\" or \"error <why>\"):\n"
    "  set status <hex>|none   received   decoded   count <kind>   state   table\n"
    "  sync   clear   reset   unplug   replug   quit\n"
    "decoded gives the commands one after the other, joined with '|':\n"
    "  ok init|size 2|text \"ABC\"|lf|cut|pulse 0 200 232|table 19|raster 48x100|unknown 1b 99\n";

namespace {

using simcommon::OptionResult;

// One of the printer's own options.
OptionResult TakeOption(std::string_view option, std::string_view value, Options* options,
                        std::string* error) {
  if (option == "--status") {
    options->settings.push_back("set status " + std::string(value));
  } else if (option == "--usb-root") {
    options->usbRoot = value;
  } else if (option == "--usb-vendor") {
    options->usb.vendor = value;
  } else if (option == "--usb-product") {
    options->usb.product = value;
  } else if (option == "--usb-serial") {
    options->usb.serial = value;
  } else if (option == "--session-dir") {
    options->sessionDir = value;
  } else if (option == "--model") {
    options->model = value;
  } else if (option == "--paper") {
    if (value != "80" && value != "58") {
      *error = "paper width is 80 or 58, not " + std::string(value);
      return OptionResult::kBadValue;
    }
    options->paperMillimetres = value == "58" ? 58 : 80;
  } else if (option == "--code-page") {
    auto table = escpos::CodePageNamed(value);
    if (!table) {
      *error = "code page is " + escpos::CodePageList() + ", not " + std::string(value);
      return OptionResult::kBadValue;
    }
    options->codePage = *table;
  } else if (option == "--listen") {
    simcommon::ListenAddress address;
    if (!simcommon::ParseListenAddress(value, &address, error)) return OptionResult::kBadValue;
    options->listen = address;
  } else if (option == "--usb-lp") {
    if (simcommon::ParseNumber(value, &options->usb.lpNumber) && options->usb.lpNumber < 256) {
      return OptionResult::kTaken;
    }
    *error = "bad lp number " + std::string(value);
    return OptionResult::kBadValue;
  } else {
    return OptionResult::kUnknown;
  }
  return OptionResult::kTaken;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  auto take = [options](std::string_view option, std::string_view value, std::string* error) {
    return TakeOption(option, value, options, error);
  };
  return simcommon::ParseProgramOptions(argc, argv, options, take, error);
}

}  // namespace kestrune::printersim
