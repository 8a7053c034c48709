#pragma once
// Opens the configured scale or printer port the way the library opens it (its
// own port naming, USB selection and serial setup, linked into the tool) and
// closes it again: the library's printer calls only queue work, and nothing of
// the C API tells that its printer thread cannot open the port. Where the
// library's status check is on, the printer is asked as the library asks it.
#include <string>

#include "cli/configuration.h"

namespace kestrune::cli {

enum class Answer {
  NotAsked,  // the status check is off, or the port did not open
  Ready,
  NotReady,  // cover open, out of paper
  Silent,    // no reply to the status request
};

struct PortCheck {
  std::string port;    // the setting: "COM5", "USB"
  std::string device;  // what the library opens: "/dev/ttyS4", "/dev/usb/lp0", "COM5"
  bool opened = false;
  bool busy = false;     // held by another program
  bool refused = false;  // OpenPrinter refuses the settings before it opens the port
  std::string problem;   // why it did not open
  Answer answer = Answer::NotAsked;
  int status = -1;    // the printer's reply byte
  std::string cause;  // what a not-ready reply means

  // "COM5 (/dev/ttyS4)"
  std::string where() const;
};

// Whether the library asks the printer for its state before each task: on
// models KA1, KA2, KC1 and KC2 when POSPrinter/PrinterStatus is not "Enable".
bool StatusCheckOn(const Configuration& configuration);

// waitWhileBusy: a port held by another program is tried again for a second
// (its printer thread holds it for one cycle); else one attempt.
PortCheck CheckPrinterPort(const Configuration& configuration, bool waitWhileBusy = true);
PortCheck CheckScalePort(const Configuration& configuration);

// What the check found, for people: "the printer port COM5 (/dev/ttyS4) cannot
// be opened: open /dev/ttyS4: No such file or directory (error 2)".
std::string PrinterProblem(const PortCheck& check);
// Exit code of a printer check: kExitOk, kExitNoDevice, kExitNotReady or
// kExitConfiguration.
int PrinterExit(const PortCheck& check);

}  // namespace kestrune::cli
