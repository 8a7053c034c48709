#include "cli/results.h"

#include "kestrune/kestrune.h"

namespace kestrune::cli {

const char kExitCodes[] =
    "Exit codes: 0 ok; 1 failed (no usable answer); 2 bad command line; 3 the port\n"
    "cannot be opened or no board answers; 4 printer not ready (cover open, out of\n"
    "paper); 5 weight under or over the range; 6 the board did not acknowledge or\n"
    "refused the tare; 7 bad tare text; 8 a file cannot be read.\n";

namespace {

// send_zero answers -2 and send_tare -1 when the port cannot be opened, the
// same numbers as HS_OVERLOAD and HS_UNDERLOAD of read_standard.
bool PortFailure(const std::string& operation, int result) {
  return (operation == "send_zero" && result == -2) ||
         ((operation == "send_tare" || operation == "clear_tare") && result == -1);
}

}  // namespace

std::string ResultName(const std::string& operation, int result) {
  if (PortFailure(operation, result)) return std::to_string(result);
  switch (result) {
    case HS_OK:
      return "HS_OK";
    case HS_FAIL:
      return "HS_FAIL";
    case HS_NO_ACK:
      return "HS_NO_ACK";
    case HS_UNDERLOAD:
      return "HS_UNDERLOAD";
    case HS_OVERLOAD:
      return "HS_OVERLOAD";
    case HS_TARE_REJECTED:
      return "HS_TARE_REJECTED";
    case HS_BAD_TARE_TEXT:
      return "HS_BAD_TARE_TEXT";
    case HS_NO_WEIGHT:
      return "HS_NO_WEIGHT";
    default:
      return std::to_string(result);
  }
}

Outcome ScaleOutcome(const std::string& operation, int result) {
  if (PortFailure(operation, result))
    return {kExitNoDevice, "the scale port cannot be opened, or no scale board answers there"};
  switch (result) {
    case HS_OK:
      return {kExitOk, "done"};
    case HS_NO_ACK:
      return {kExitNoAck, "the scale board did not acknowledge the command"};
    case HS_UNDERLOAD:
      return {kExitOutOfRange, "the weight is under the range"};
    case HS_OVERLOAD:
      return {kExitOutOfRange, "the weight is over the range"};
    case HS_TARE_REJECTED:
      return {kExitNoAck,
              "the scale board refused the preset tare (over its range, or a wrong value)"};
    case HS_BAD_TARE_TEXT:
      return {kExitBadTareText, "the tare text may hold only digits, spaces and a point"};
    case HS_NO_WEIGHT:
      return {kExitNoAck, "the scale board acknowledged but sent no weight frame after it"};
    case HS_FAIL:
      if (operation == "read_standard")
        return {kExitFailed, "no usable weight frame from the scale board (see the scale log)"};
      if (operation == "OpenCashDrawerEx")
        return {kExitFailed,
                "the drawer did not open: this model has no drawer, the printer is not ready, or "
                "the board did not acknowledge (see the logs)"};
      return {kExitNoDevice, "the scale port cannot be opened, or no scale board answers there"};
    default:
      return {kExitFailed, "unexpected result " + std::to_string(result)};
  }
}

Outcome PrinterOutcome(const std::string& operation, int result) {
  if (result == HS_OK) return {kExitOk, "done"};
  if (result != HS_FAIL) return {kExitFailed, "unexpected result " + std::to_string(result)};
  if (operation == "OpenPrinter")
    return {kExitNoDevice, "the printer port cannot be opened (see the printer log)"};
  if (operation == "PrintBitmapFile")
    return {kExitFailed,
            "the image was not printed: not a BMP or JPEG file the library takes, or the "
            "printer is not ready (see the printer log)"};
  return {kExitNotReady, "the printer is not ready: cover open or out of paper"};
}

}  // namespace kestrune::cli
