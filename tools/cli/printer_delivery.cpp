#include "cli/printer_delivery.h"

#include <cstdio>
#include <string>

#include "cli/port_probe.h"
#include "cli/results.h"
#include "cli/system.h"

namespace kestrune::cli {
namespace {

constexpr int kPollMs = 50;

// The status check's entries, as the printer thread writes them when the
// printer's state changes.
constexpr const char* kNotReadyEntries[] = {"Printer don't have paper or not closed!",
                                            "Printer Cover not closed!", "Printer paper lost!",
                                            "Printer have paper but not closed!"};
constexpr const char* kReadyEntries[] = {"Printer is ready!", "stop check the printer status!"};

// The last state the log reports: a not-ready entry, or empty.
std::string LastCause(const std::string& log) {
  std::size_t readyAt = 0, causeAt = 0;
  std::string cause;
  for (const char* entry : kReadyEntries)
    if (std::size_t at = log.rfind(entry); at != std::string::npos)
      readyAt = std::max(readyAt, at + 1);
  for (const char* entry : kNotReadyEntries)
    if (std::size_t at = log.rfind(entry); at != std::string::npos && at + 1 > causeAt) {
      causeAt = at + 1;
      cause = entry;
    }
  return causeAt > readyAt ? cause : std::string();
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

// Nothing tells when the log is off: stay, and with --wait look at the port
// again; a port that fails now does not tell whether the work went out before.
int WithoutLog(const Delivery& delivery, const Configuration& configuration,
               const PrinterLogWatch& watch) {
  SleepMs(delivery.stayMs);
  if (!delivery.wait) return kExitOk;
  PortCheck after = CheckPrinterPort(configuration, false);
  int exit = Inconclusive(after) ? kExitOk : PrinterExit(after);
  std::string text = "not confirmed: " + watch.why() +
                     ", so the tool cannot see whether it was sent; after " +
                     std::to_string(delivery.stayMs) + " ms " + PortNow(after);
  if (exit != kExitOk)
    Fail(delivery.command, text);
  else
    std::printf("%s\n", text.c_str());
  return exit;
}

int NotSeen(const Delivery& delivery, const Configuration& configuration, const std::string& log,
            int waitedMs) {
  PortCheck after = CheckPrinterPort(configuration, false);
  int exit = Inconclusive(after) ? kExitOk : PrinterExit(after);
  std::string cause = LastCause(log);
  std::string reason = exit != kExitOk  ? PortNow(after)
                       : !cause.empty() ? "the printer log says \"" + cause + "\""
                                        : "the printer log shows no end entry for it";
  if (exit == kExitOk) exit = cause.empty() ? kExitNotSent : kExitNotReady;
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
    if (waited >= limit) return NotSeen(delivery, configuration, log, waited);
    SleepMs(kPollMs);
  }
}

}  // namespace kestrune::cli
