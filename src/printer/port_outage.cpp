#include "printer/port_outage.h"

#include <string>

#include "platform/trace.h"
#include "printer/printer_log.h"
#include "printer/printer_slots.h"

namespace kestrune::printer {
namespace {

// The worker's own entries, outside any task, carry its name as its start
// entry does; the failure is the one OpenPrinter reports for the same call.
constexpr const char* kOpenFailed = "ThreadFun>>>Failed to OpenCommPort.\r\n";
constexpr const char* kOpenedAgain = "ThreadFun>>>OpenCommPort Success.\r\n";

// The last failure recorded on the worker's thread is its second open
// attempt's (OpenCommPort clears the record first); none for a port name that
// is neither serial nor USB, or a USB printer that is not there.
void TraceOutage(const std::string& port, const platform::OsError& error) {
  if (error.code == 0) {
    platform::Trace("printer port %s cannot be opened: no such device", port.c_str());
    return;
  }
  char text[256];
  platform::OsErrorText(error.code, text, sizeof text);
  platform::Trace("printer port %s cannot be opened: %s %s: %s (error %d)", port.c_str(),
                  error.call, error.path, text, error.code);
}

}  // namespace

bool PortOutage::note(bool opened) {
  if (opened == loggedOpen_) return opened;
  loggedOpen_ = opened;
  const platform::OsError error = platform::LastOsError();  // before the log's own calls
  const std::string port = ReadPrinterSlots().text[kSlotPortName];
  if (opened) {
    PrinterLog(kOpenedAgain);
    platform::Trace("printer port %s is open again", port.c_str());
  } else {
    PrinterLog(kOpenFailed);
    TraceOutage(port, error);
  }
  return opened;
}

}  // namespace kestrune::printer
