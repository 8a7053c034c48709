// send_zero: ZERO, and CALZ when the board did not acknowledge ZERO.
#include "kestrune/kestrune.h"
#include "scale/board_exchange.h"
#include "scale/scale_api.h"
#include "scale/scale_lock.h"
#include "scale/scale_models.h"

namespace kestrune::scale {

int SendZero() {
  if (!ScaleModel().scaleCommands) return HS_OK;
  platform::LockGuard hold(CSScale);
  if (!EnsureScaleOpen()) {
    hold.release();
    ScaleLog("send_zero>>>Open AD Com Fail!\r\n");
    return -2;
  }
  bool acknowledged = RunExchange("send_zero>>>Send:PAUSE\\r\\n\r\n", 100, kZero,
                                  {.sent = "send_zero>>>Send:ZERO\\r\\n\r\n"}, 80) ||
                      SendCommand(kCalz, {.sent = "send_zero>>>Send:CALZ\\r\\n\r\n"}, 80);
  if (!acknowledged) {
    ResumeBoard("send_zero>>>Send:RESUME\\r\\n\r\n", 0, &hold);
    return HS_NO_ACK;
  }
  ScaleLog("send_zero>>>Send zero Success!\r\n");
  ResumeBoard("send_zero>>>Send:RESUME\\r\\n\r\n");
  return HS_OK;
}

}  // namespace kestrune::scale
