// send_zero: ZERO, and CALZ when the board did not acknowledge ZERO.
#include "kestrune/kestrune.h"
#include "platform/time.h"
#include "scale/board_commands.h"
#include "scale/scale_lock.h"
#include "scale/scale_api.h"
#include "scale/scale_models.h"
#include "scale/scale_port.h"

namespace kestrune::scale {
namespace {

bool SendZeroCommand(const char* command, const char* logLine) {
  WriteSerialText(command);
  ScaleLog(logLine);
  platform::SleepMs(80);
  return IsAcknowledgement(ReadSerialLineData(ScaleReader::Standard));
}

}  // namespace

int SendZero() {
  if (ModelIs("KG1")) return HS_OK;
  platform::LockGuard hold(CSScale);
  if (!EnsureScaleOpen()) {
    hold.release();
    ScaleLog("send_zero>>>Open AD Com Fail!\r\n");
    return -2;
  }
  WriteSerialText(kPause);
  ScaleLog("send_zero>>>Send:PAUSE\\r\\n\r\n");
  platform::SleepMs(100);
  PurgeScalePort();
  if (!SendZeroCommand(kZero, "send_zero>>>Send:ZERO\\r\\n\r\n") &&
      !SendZeroCommand(kCalz, "send_zero>>>Send:CALZ\\r\\n\r\n")) {
    WriteSerialText(kResume);
    hold.release();
    ScaleLog("send_zero>>>Send:RESUME\\r\\n\r\n");
    return HS_NO_ACK;
  }
  ScaleLog("send_zero>>>Send zero Success!\r\n");
  WriteSerialText(kResume);
  ScaleLog("send_zero>>>Send:RESUME\\r\\n\r\n");
  return HS_OK;
}

}  // namespace kestrune::scale
