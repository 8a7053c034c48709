#pragma once
// What the library's result codes mean for each operation, and the exit codes
// of the tool (also in its --help and the README).
#include <string>

namespace kestrune::cli {

enum Exit : int {
  kExitOk = 0,
  kExitFailed = 1,       // the operation failed (HS_FAIL): no usable answer
  kExitUsage = 2,        // bad command line
  kExitNoDevice = 3,     // the device's port cannot be opened, or no board answers there
  kExitNotReady = 4,     // the printer reports a fault (cover open, out of paper)
  kExitOutOfRange = 5,   // the weight is under or over the range
  kExitNoAck = 6,        // the board did not acknowledge, or refused the tare
  kExitBadTareText = 7,  // the tare text holds other characters than digits, spaces, a point
  kExitNoFile = 8,       // a file cannot be read
};

struct Outcome {
  int exit;
  std::string message;  // what happened, for people
};

// The meaning of a result of the named library operation.
Outcome ScaleOutcome(const std::string& operation, int result);
Outcome PrinterOutcome(const std::string& operation, int result);
// "HS_OK", "HS_NO_ACK", ... or the number.
std::string ResultName(const std::string& operation, int result);

extern const char kExitCodes[];

}  // namespace kestrune::cli
