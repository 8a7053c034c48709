// print-text, print-image, cut, drawer.
//
// The library only queues printer work and returns; its printer thread sends
// it in one of its next cycles, and what is still queued when the process ends
// is lost. Nothing of the C API tells whether the thread can open the port or
// when the work went out. So these commands first open the printer port
// themselves, as the library will (port_probe.h), and queue nothing when it
// cannot be opened or the printer reports a fault; then they queue the work,
// say "queued", and stay until the printer log shows it sent (or a moment,
// when the log is off). With --wait they stay longer and say whether it was.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/command_line.h"
#include "cli/configuration.h"
#include "cli/port_probe.h"
#include "cli/printer_delivery.h"
#include "cli/results.h"
#include "cli/scale_access.h"
#include "cli/system.h"
#include "cli/text_encoding.h"
#include "kestrune/kestrune.h"

namespace kestrune::cli {
namespace {

// The font sizes the printer thread tells apart: below 30 normal, 30 to 39
// with GS ! 1, 40 and above with GS ! 2.
constexpr int kFontSizes[] = {0, 30, 40};

// The printer port as the library will open it; reports what is wrong.
int CheckPrinter(const char* command, const Configuration& configuration, PortCheck* check) {
  *check = CheckPrinterPort(configuration);
  int exit = PrinterExit(*check);
  if (exit != kExitOk)
    Fail(command, "nothing queued: " + PrinterProblem(*check) + OriginSuffix(configuration));
  return exit;
}

// A refused printer call: the printer port (OpenPrinter) or the printer's state.
int Refused(const char* command, const char* call, int result) {
  std::string name = ResultName(call, result);
  if (std::string(call) == "OpenPrinter") {
    Report(command, "the printer port cannot be opened", call, name);
    return kExitNoDevice;
  }
  if (result != HS_FAIL) {
    Report(command, "unexpected result", call, name);
    return kExitFailed;
  }
  Report(command,
         "the library refuses the work: the printer reported a fault (cover open or out "
         "of paper)",
         call, name);
  return kExitNotReady;
}

// The lines given, or those of standard input (UTF-8, a byte order mark
// at its start left out).
std::vector<std::string> LinesOf(const Arguments& arguments) {
  std::vector<std::string> lines = arguments.positional;
  if (lines.empty())
    for (std::string line; std::getline(std::cin, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (lines.empty() && line.rfind("\xef\xbb\xbf", 0) == 0) line.erase(0, 3);
      lines.push_back(line);
    }
  return lines;
}

// The lines in the printer's table; says once what it has no code for.
std::vector<std::string> Encoded(const std::vector<std::string>& lines, escpos::CodePage page) {
  MissingCharacters missing;
  std::vector<std::string> encoded;
  for (const std::string& line : lines) encoded.push_back(EncodeForPrinter(line, page, &missing));
  if (missing.count > 0) Fail("print-text", MissingWarning(page, missing));
  return encoded;
}

int QueueLines(const std::vector<std::string>& lines, int size) {
  if (int result = OpenPrinter(); result != HS_OK)
    return Refused("print-text", "OpenPrinter", result);
  for (const std::string& line : lines)
    if (int result = PrintText(line.c_str(), kFontSizes[size]); result != HS_OK)
      return Refused("print-text", "PrintText", result);
  if (int result = BeginPrint(0); result != HS_OK)
    return Refused("print-text", "BeginPrint", result);
  return kExitOk;
}

int PrintLines(const Arguments& arguments) {
  int size = 0;
  if (!ParseInt(arguments.value("--size", "0"), 0, 2, &size)) {
    Fail("print-text", "--size takes 0, 1 or 2");
    return kExitUsage;
  }
  Delivery delivery{"print-text", &kTextEntries, 1500};
  if (!ParseDeliveryOptions(arguments, &delivery)) return kExitUsage;
  std::string error;
  std::optional<escpos::CodePage> page =
      PrinterCodePage(arguments.value("--code-page", ""), &error);
  if (!page) {
    Fail("print-text", error);
    return kExitUsage;
  }
  std::vector<std::string> lines = LinesOf(arguments);
  Configuration configuration = ReadConfiguration();
  PortCheck check;
  if (int exit = CheckPrinter("print-text", configuration, &check)) return exit;
  PrinterLogWatch watch(configuration);
  if (int exit = QueueLines(Encoded(lines, *page), size)) return exit;
  std::printf("queued %zu line%s at size %d for the printer on %s\n", lines.size(),
              lines.size() == 1 ? "" : "s", size, check.where().c_str());
  return FollowDelivery(delivery, configuration, &watch);
}

int QueueImage(const std::string& path) {
  if (int result = OpenPrinter(); result != HS_OK)
    return Refused("print-image", "OpenPrinter", result);
  int result = PrintBitmapFile(path.c_str(), 0);
  if (result == HS_OK) return kExitOk;
  Report("print-image",
         "the image was not taken: not a BMP or JPEG file the library takes (see the printer log)",
         "PrintBitmapFile", ResultName("PrintBitmapFile", result));
  return kExitFailed;
}

int PrintImage(const Arguments& arguments) {
  Delivery delivery{"print-image", &kImageEntries, 4000};
  if (!ParseDeliveryOptions(arguments, &delivery)) return kExitUsage;
  const std::string path = SystemPath(arguments.positional[0]);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    Fail("print-image", "cannot read " + path);
    return kExitNoFile;
  }
  std::fclose(file);
  Configuration configuration = ReadConfiguration();
  PortCheck check;
  if (int exit = CheckPrinter("print-image", configuration, &check)) return exit;
  PrinterLogWatch watch(configuration);
  if (int exit = QueueImage(path)) return exit;
  std::printf("queued %s for the printer on %s\n", path.c_str(), check.where().c_str());
  return FollowDelivery(delivery, configuration, &watch);
}

int Cut(const Arguments& arguments) {
  Delivery delivery{"cut", &kCutEntries, 2500};
  if (!ParseDeliveryOptions(arguments, &delivery)) return kExitUsage;
  Configuration configuration = ReadConfiguration();
  PortCheck check;
  if (int exit = CheckPrinter("cut", configuration, &check)) return exit;
  PrinterLogWatch watch(configuration);
  if (int result = CutPaper(0); result != HS_OK) return Refused("cut", "CutPaper", result);
  std::printf("queued a cut for the printer on %s\n", check.where().c_str());
  return FollowDelivery(delivery, configuration, &watch);
}

bool DrawerOnPrinter(const std::string& model) {
  for (const char* code : {"KA1", "KA2", "KC1", "KC2", "KD1"})
    if (model == code) return true;
  return false;
}

int Drawer(const Arguments& arguments) {
  Delivery delivery{"drawer", &kDrawerEntries, 1000};
  if (!ParseDeliveryOptions(arguments, &delivery)) return kExitUsage;
  Configuration configuration = ReadConfiguration();
  const std::string& model = configuration.value(config::Setting::Model);
  if (model == "KB1") return BoardDrawer(configuration);
  if (!DrawerOnPrinter(model)) {
    Fail("drawer", "model \"" + model + "\" has no cash drawer (KB1: on the scale board; KA1, " +
                       "KA2, KC1, KC2, KD1: on the printer)" + OriginSuffix(configuration));
    return kExitFailed;
  }
  PortCheck check;
  if (int exit = CheckPrinter("drawer", configuration, &check)) return exit;
  PrinterLogWatch watch(configuration);
  if (int result = OpenCashDrawerEx(); result != HS_OK)
    return Refused("drawer", "OpenCashDrawerEx", result);
  std::printf("queued the drawer pulse for the printer on %s\n", check.where().c_str());
  return FollowDelivery(delivery, configuration, &watch);
}

#define KESTRUNE_DELIVERY_HELP                                                 \
  "  --wait         stay until the printer log shows the work sent, at most\n" \
  "                 --timeout, and say whether it was\n"                       \
  "  --timeout MS   how long --wait stays at most (10000; implies --wait)\n"

const OptionSpec kWait = {"--wait", false};
const OptionSpec kTimeout = {"--timeout", true};

}  // namespace

const std::vector<Command>& PrinterCommands() {
  static const std::vector<Command> commands = {
      {"print-text",
       "[--size 0|1|2] [--code-page NAME] [--wait] [--timeout MS] [LINE...]",
       "Queues the lines given, or the lines of standard input (UTF-8), as one\n"
       "receipt, in the bytes of the printer's character table; a character that\n"
       "the table has no code for prints as \"?\" and is named in one warning.\n"
       "  --size 0|1|2   0 normal (font size 0), 1 GS ! 1 (font size 30),\n"
       "                 2 GS ! 2 (font size 40)\n"
       "  --code-page PC437|PC850|PC852|PC858|PC866|WPC1252\n"
       "                 the printer's table (KESTRUNE_CODE_PAGE, else PC437, the\n"
       "                 printers' default; PC858 and WPC1252 have the euro "
       "sign)\n" KESTRUNE_DELIVERY_HELP,
       {{"--size", true}, {"--code-page", true}, kWait, kTimeout},
       0,
       -1,
       PrintLines},
      {"print-image",
       "[--wait] [--timeout MS] FILE",
       "Queues a BMP or JPEG image. The library leaves its working files\n"
       "(jpgbmp24.bmp, monochrome.bmp) in the current folder.\n" KESTRUNE_DELIVERY_HELP,
       {kWait, kTimeout},
       1,
       1,
       PrintImage},
      {"cut",
       "[--wait] [--timeout MS]",
       "Queues a paper cut; the printer thread waits a second before it "
       "cuts.\n" KESTRUNE_DELIVERY_HELP,
       {kWait, kTimeout},
       0,
       0,
       Cut},
      {"drawer",
       "[--wait] [--timeout MS]",
       "Opens the cash drawer: on a KB1 through the scale board, which acknowledges\n"
       "it; on the other models with a drawer, queues the printer's drawer "
       "pulse.\n" KESTRUNE_DELIVERY_HELP,
       {kWait, kTimeout},
       0,
       0,
       Drawer},
  };
  return commands;
}

}  // namespace kestrune::cli
