// send_tare (and set_tare_bykey): the load on the platform becomes the tare.
// clear_tare: a zero tare, by preset or by the tare command, per model.
#include <cstring>

#include "kestrune/kestrune.h"
#include "platform/time.h"
#include "scale/board_commands.h"
#include "scale/scale_lock.h"
#include "scale/scale_api.h"
#include "scale/scale_models.h"
#include "scale/tare_reply.h"
#include "scale/weight_frame.h"
#include "scale/scale_port.h"

namespace kestrune::scale {
namespace {

int TareExchange(platform::LockGuard& hold, char* tare) {
  WriteSerialText(kPause);
  ScaleLog("send_tare>>>Send:PAUSE\\r\\n\r\n");
  platform::SleepMs(80);
  PurgeScalePort();
  WriteSerialText(kTare);
  ScaleLog("send_tare>>>Send:\\r\\nTARE\\r\\n\r\n");
  platform::SleepMs(100);
  ScaleLog("send_tare>>>ReadSerialLineData_start\r\n");
  const char* reply = ReadSerialLineData(ScaleReader::Standard);
  ScaleLog("send_tare>>>ReadSerialLineData_end\r\n");
  if (!IsAcknowledgement(reply)) {
    WriteSerialText(kResume);
    return HS_NO_ACK;
  }
  WriteSerialText(kResume);
  ScaleLog("send_tare>>>send:RESUME\\r\\n\r\n");
  platform::SleepMs(80);
  const char* frame = ReadTareFrame(0);
  if (frame == nullptr) {
    WriteSerialText(kResume);
    hold.release();
    ScaleLog("send_tare>>>Can not read tare weight!\r\n");
    return HS_NO_WEIGHT;
  }
  CopyTareFromLine(frame, tare);
  ScaleLog("send_tare>>>clear_tare_end success!\r\n");
  return HS_OK;
}

}  // namespace

int SendTare(char* tare) {
  if (ModelIs("KG1")) return HS_OK;
  // Without a buffer the exchange runs on a scratch copy and reports nothing back.
  char scratch[6];
  char* buffer = tare != nullptr ? tare : scratch;
  std::memcpy(buffer, "00.000", 6);
  SendPreTare(buffer);
  platform::LockGuard hold(CSScale);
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
  if (ModelIs("KG1")) return HS_OK;
  char scratch[6];
  char* buffer = tare != nullptr ? tare : scratch;
  std::memcpy(buffer, "00.000", 6);
  if (ModelIsOneOf({"KC1", "KC2", "KE1"})) return SendPreTare(buffer);
  return SendTare(buffer);
}

}  // namespace kestrune::scale
