#include "cli/printer_delivery.h"

#include <cstdio>
#include <string>

#include "cli/port_probe.h"
#include "cli/results.h"
#include "cli/system.h"

namespace kestrune::cli {
namespace {

constexpr int kPollMs = 50;

// The printer thread's entries on the printer's state, as it writes them when
// the state changes: its status check's, and its port's outage.
struct StateEntry {
  const char* text;
  int exit;  // kExitOk for an entry that ends a fault
};
constexpr StateEntry kStateEntries[] = {
    {"Printer don't have paper or not closed!", kExitNotReady},
    {"Printer Cover not closed!", kExitNotReady},
    {"Printer paper lost!", kExitNotReady},
    {"Printer have paper but not closed!", kExitNotReady},
    {"Printer is ready!", kExitOk},
    {"stop check the printer status!", kExitOk},
    {"ThreadFun>>>Failed to OpenCommPort.", kExitNoDevice},
    {"ThreadFun>>>OpenCommPort Success.", kExitOk},
};

// The last fault the log reports (an entry, and its exit code), if it has not
// ended since.
const StateEntry* LastFault(const std::string& log) {
  const StateEntry* last = nullptr;
  std::size_t lastAt = 0;
  for (const StateEntry& entry : kStateEntries)
    if (std::size_t at = log.rfind(entry.text); at != std::string::npos && at + 1 > lastAt) {
      lastAt = at + 1;
      last = &entry;
    }
  return last != nullptr && last->exit != kExitOk ? last : nullptr;
}

const char* DoneEntry(const std::string& log, const LogEntries& entries) {
  for (const char* entry : entries)
    if (log.find(entry) != std::string::npos) return entry;
  return nullptr;
}

// What the port shows now, in one attempt. The printer thread may be using
// it: a port in use, or a status request it answered itself, is no failure.
bool Inconclusive(const PortCheck& after) {
  return after.busy || after.answer == Answer::Silent;
}

std::string PortNow(const PortCheck& after) {
  if (after.busy)
    return "the printer port " + after.where() + " is in use, perhaps by the printer thread";
  if (after.answer != Answer::Silent && PrinterExit(after) != kExitOk) return PrinterProblem(after);
  return "the port " + after.where() + " opens" +
         (after.answer == Answer::Ready ? " and the printer answers ready" : "");
}

// What the port shows when the log cannot tell: a port that fails now does
// not tell whether the work went out before.
int Unconfirmed(const Delivery& delivery, const Configuration& configuration,
                const std::string& why, int waitedMs) {
  PortCheck after = CheckPrinterPort(configuration, false);
  int exit = Inconclusive(after) ? kExitOk : PrinterExit(after);
  std::string text = "not confirmed: " + why +
                     ", so the tool cannot see whether it was sent; after " +
                     std::to_string(waitedMs) + " ms " + PortNow(after);
  if (exit != kExitOk)
    Fail(delivery.command, text);
  else
    std::printf("%s\n", text.c_str());
  return exit;
}

// Nothing tells when the log is off: stay, and with --wait look at the port again.
int WithoutLog(const Delivery& delivery, const Configuration& configuration,
               const PrinterLogWatch& watch) {
  SleepMs(delivery.stayMs);
  if (!delivery.wait) return kExitOk;
  return Unconfirmed(delivery, configuration, watch.why(), delivery.stayMs);
}

int NotSeen(const Delivery& delivery, const Configuration& configuration, const std::string& log,
            int waitedMs) {
  PortCheck after = CheckPrinterPort(configuration, false);
  int exit = Inconclusive(after) ? kExitOk : PrinterExit(after);
  const StateEntry* fault = LastFault(log);
  std::string reason = exit != kExitOk ? PortNow(after)
                       : fault != nullptr
                           ? "the printer log says \"" + std::string(fault->text) + "\""
                           : "the printer log shows no end entry for it";
  if (exit == kExitOk) exit = fault != nullptr ? fault->exit : kExitNotSent;
  Fail(delivery.command, "not sent within " + std::to_string(waitedMs) + " ms: " + reason +
                             (delivery.wait ? "" : " (--wait waits longer)") +
                             "; it is lost when the tool ends");
  return exit;
}

}  // namespace

const LogEntries kTextEntries = {"BeginPrint-Thread>>> -------Printing End -----",
                                 "BeginPrint-Thread>>>No data for printing!"};
const LogEntries kImageEntries = {"PrintBitmap-thread>>> -------Printing bitmap End -----",
                                  "Printbitmap-Thread>>>No data for bitmap printing!"};
const LogEntries kCutEntries = {"CutPaper-Thread>>>Cut Paper Complete!"};
const LogEntries kDrawerEntries = {"OpenCashDrawerEx-Thread>>>Open Printer Cash Drawer Success"};

bool ParseDeliveryOptions(const Arguments& arguments, Delivery* delivery) {
  delivery->wait = arguments.has("--wait") || arguments.has("--timeout");
  if (ParseInt(arguments.value("--timeout", std::to_string(delivery->limitMs)), 0, 3600000,
               &delivery->limitMs))
    return true;
  Fail(delivery->command, "--timeout takes milliseconds");
  return false;
}

int FollowDelivery(const Delivery& delivery, const Configuration& configuration,
                   PrinterLogWatch* watch) {
  std::fflush(stdout);
  if (!watch->available()) return WithoutLog(delivery, configuration, *watch);
  const int limit = delivery.wait ? delivery.limitMs : delivery.stayMs;
  const long long start = MonotonicMs();
  for (;;) {
    std::string log = watch->appended();
    if (const char* done = DoneEntry(log, *delivery.entries)) {
      if (delivery.wait) std::printf("sent: the printer log shows \"%s\"\n", done);
      return kExitOk;
    }
    int waited = static_cast<int>(MonotonicMs() - start);
    if (waited < limit) {
      SleepMs(kPollMs);
      continue;
    }
    // A log that got not one line since the work was queued is not being
    // written (a folder that does not exist or may not be written): it cannot
    // tell that the work is lost.
    if (log.empty() && delivery.wait)
      return Unconfirmed(delivery, configuration,
                         "nothing was written to the printer log " + watch->path() +
                             " (can the library write it?)",
                         waited);
    return NotSeen(delivery, configuration, log, waited);
  }
}

}  // namespace kestrune::cli
