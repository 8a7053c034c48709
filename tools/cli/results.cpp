#include "cli/results.h"

#include "kestrune/kestrune.h"
#include "kestrune/kestrune_results.h"

namespace kestrune::cli {

const ExitMeaning kExitTable[11] = {
    {kExitOk, "done; for the printer commands: queued, and with --wait seen sent"},
    {kExitFailed,
     "failed: no usable weight frame, no cash drawer on this model, an\n"
     "image the library does not take"},
    {kExitUsage, "bad command line"},
    {kExitNoDevice,
     "the port cannot be opened, or no scale board or printer answers\n"
     "on it"},
    {kExitNotReady, "the printer is not ready: cover open or out of paper"},
    {kExitOutOfRange, "the weight is under or over the range"},
    {kExitNoAck, "the scale board did not acknowledge, or refused the preset tare"},
    {kExitBadTareText, "not a tare: kilograms below 100, or 6 digits, spaces and a point"},
    {kExitNoFile, "a file cannot be read (the image, the configuration file)"},
    {kExitNotSent,
     "the printer work was queued, but the printer log does not show it\n"
     "sent before the tool ended"},
    {kExitConfiguration,
     "the configuration file was missing or broken, or holds values\n"
     "the library does not take"},
};

bool ScalePortFailure(const std::string& operation, int result) {
  return (operation == "send_zero" && result == -2) ||
         ((operation == "send_tare" || operation == "clear_tare") && result == -1);
}

std::string ResultName(const std::string& operation, int result) {
  if (ScalePortFailure(operation, result)) return std::to_string(result);
  const char* name = KestruneResultName(result, nullptr);
  return name != nullptr ? name : std::to_string(result);
}

Outcome ScaleOutcome(const std::string& operation, int result) {
  if (ScalePortFailure(operation, result))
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
      return {kExitNoDevice, "the scale port cannot be opened, or no scale board answers there"};
    default:
      return {kExitFailed, "unexpected result " + std::to_string(result)};
  }
}

}  // namespace kestrune::cli
