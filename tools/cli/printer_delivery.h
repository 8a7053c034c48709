#pragma once
// After the tool has queued printer work: staying until it is seen sent, and
// saying whether it was (--wait).
#include <vector>

#include "cli/command_line.h"
#include "cli/configuration.h"
#include "cli/printer_log_watch.h"

namespace kestrune::cli {

// The printer log entries that end a task of each kind.
using LogEntries = std::vector<const char*>;
extern const LogEntries kTextEntries;
extern const LogEntries kImageEntries;
extern const LogEntries kCutEntries;
extern const LogEntries kDrawerEntries;

struct Delivery {
  const char* command;
  const LogEntries* entries;
  int stayMs;  // without --wait: long enough for the printer thread's next cycles
  bool wait = false;
  int limitMs = 10000;
};

// --wait and --timeout MS; false after reporting a bad value.
bool ParseDeliveryOptions(const Arguments& arguments, Delivery* delivery);

// Stays until the printer log shows the task done, or the time is up. Exit
// kExitOk when it was seen sent, or when nothing tells (the log is off, and
// with --wait the port still opens); else what kept it (kExitNoDevice,
// kExitNotReady) or kExitNotSent.
int FollowDelivery(const Delivery& delivery, const Configuration& configuration,
                   PrinterLogWatch* watch);

}  // namespace kestrune::cli
