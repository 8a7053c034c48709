#pragma once
// What the library's result codes mean for each operation, and the exit codes
// of the tool: one table for every command (also in --help, the manual page and
// docs/technician.md).
#include <string>

namespace kestrune::cli {

enum Exit : int {
  kExitOk = 0,
  kExitFailed = 1,          // the operation failed: no usable answer, no drawer, image not taken
  kExitUsage = 2,           // bad command line
  kExitNoDevice = 3,        // the port cannot be opened, or nothing answers on it
  kExitNotReady = 4,        // the printer reports a fault (cover open, out of paper)
  kExitOutOfRange = 5,      // the weight is under or over the range
  kExitNoAck = 6,           // the board did not acknowledge, or refused the tare
  kExitBadTareText = 7,     // not a tare: other characters than digits, spaces and a point
  kExitNoFile = 8,          // a file cannot be read
  kExitNotSent = 9,         // printer work queued, but not seen reaching the printer
  kExitConfiguration = 10,  // the configuration file was missing or broken, or has problems
};

struct ExitMeaning {
  int code;
  const char* meaning;
};

// Every exit code with its meaning (lines of at most 70 characters), in order.
extern const ExitMeaning kExitTable[11];

struct Outcome {
  int exit;
  std::string message;  // what happened, for people
};

// The meaning of a result of the named library operation.
Outcome ScaleOutcome(const std::string& operation, int result);
// "HS_OK", "HS_NO_ACK", ... or the number.
std::string ResultName(const std::string& operation, int result);

// send_zero answers -2, send_tare and clear_tare -1 when the scale port
// cannot be opened (the numbers of HS_OVERLOAD and HS_UNDERLOAD).
bool ScalePortFailure(const std::string& operation, int result);

}  // namespace kestrune::cli
