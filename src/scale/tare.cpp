// send_tare (and set_tare_bykey): the load on the platform becomes the tare.
// clear_tare: a zero tare, by preset or by the tare command, per model.
#include <cstring>

#include "kestrune/kestrune.h"
#include "scale/board_exchange.h"
#include "scale/scale_api.h"
#include "scale/scale_lock.h"
#include "scale/scale_models.h"
#include "scale/weight_frame.h"

namespace kestrune::scale {
namespace {

int TareExchange(platform::LockGuard& hold, char* tare) REQUIRES(CSScale) {
  bool acknowledged = RunExchange("send_tare>>>Send:PAUSE\\r\\n\r\n", 80, kTare,
                                  {.sent = "send_tare>>>Send:\\r\\nTARE\\r\\n\r\n",
                                   .readStart = "send_tare>>>ReadSerialLineData_start\r\n",
                                   .readEnd = "send_tare>>>ReadSerialLineData_end\r\n"},
                                  100);
  if (!acknowledged) {
    ResumeBoard(nullptr);
    return HS_NO_ACK;
  }
  ResumeBoard("send_tare>>>send:RESUME\\r\\n\r\n", 80);
  const char* frame = ReadWeightLine(0, ReadPacing::BeforeEachFurtherRead);
  if (frame == nullptr) {
    ResumeBoard("send_tare>>>Can not read tare weight!\r\n", 0, &hold);
    return HS_NO_WEIGHT;
  }
  CopyTareFromLine(frame, tare);
  ScaleLog("send_tare>>>clear_tare_end success!\r\n");
  return HS_OK;
}

}  // namespace

// The zero preset tare and the tare command are one operation: CSScale is held
// across both, so that no other scale call can pause and resume the board
// between them.
int SendTare(char* tare) {
  platform::LockGuard hold(CSScale);
  if (!ScaleModel().scaleCommands) return HS_OK;
  // Without a buffer the exchange runs on a scratch copy and reports nothing back.
  char scratch[6];
  char* buffer = tare != nullptr ? tare : scratch;
  std::memcpy(buffer, "00.000", 6);
  SendPreTare(buffer);
  if (!EnsureScaleOpen()) {
    hold.release();
    ScaleLog("send_tare>>>Open ADCom Failed!\r\n");
    return -1;
  }
  return TareExchange(hold, buffer);
}

int SetTareByKey(char* tare) {
  return SendTare(tare);
}

int ClearTare(char* tare) {
  platform::LockGuard hold(CSScale);
  if (!ScaleModel().scaleCommands) return HS_OK;
  char scratch[6];
  char* buffer = tare != nullptr ? tare : scratch;
  std::memcpy(buffer, "00.000", 6);
  if (ScaleModel().clearTare == config::ClearTareBy::PresetTare) return SendPreTare(buffer);
  return SendTare(buffer);
}

}  // namespace kestrune::scale
