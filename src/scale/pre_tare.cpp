// send_pre_tare: a tare given as six characters of text.
#include <cstring>
#include <string>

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

bool IsTareTextCharacter(char c) {
  return c == ' ' || c == '.' || (c >= '0' && c <= '9');
}

bool IsTareText(const char* text) {
  for (int i = 0; i < 6; ++i)
    if (!IsTareTextCharacter(text[i])) return false;
  return true;
}

// The board takes two integer places: "1.5000" goes out as " 1.500". Returns
// false when the point stands elsewhere and the text is sent as it is.
bool SendPresetTare(const char* text) {
  std::string command = kPresetTarePrefix;
  bool usual = text[1] == '.' || text[2] == '.';
  if (text[1] == '.')
    command += ' ' + std::string(text, 5);
  else
    command += std::string(text, 6);
  command += "\r\n";
  WriteSerialData(command.data(), command.size());
  return usual;
}

int Rejected(platform::LockGuard& hold, const char* message, int result) {
  if (message != nullptr) ScaleLog(message);
  WriteSerialText(kResume);
  hold.release();
  ScaleLog("send_pre_tare>>>Send:RESUME\\r\\n\r\n");
  return result;
}

int PresetTareExchange(platform::LockGuard& hold, const char* text, char* reported) {
  WriteSerialText(kPause);
  ScaleLog("send_pre_tare>>>Send:PAUSE\\r\\n\r\n");
  platform::SleepMs(80);
  PurgeScalePort();
  bool usual = SendPresetTare(text);
  ScaleLog("send_pre_tare>>>Send:\\r\\nYTARE\r\n");
  if (!usual) ScaleLog("send_pre_tare>>>The tare value may can not be accepted!\r\n");
  platform::SleepMs(80);
  ScaleLog("send_pre_tare>>>ReadSerialLineData_start\r\n");
  const char* reply = ReadSerialLineData(ScaleReader::Standard);
  ScaleLog("send_pre_tare>>>ReadSerialLineData_end\r\n");
  if (!IsAcknowledgement(reply))
    return Rejected(hold, "send_pre_tare>>>over loaded or wrong parameter!\r\n", HS_TARE_REJECTED);
  ScaleLog("send_pre_tare>>>Send pre tare success!\r\n");
  WriteSerialText(kResume);
  ScaleLog("send_pre_tare>>>Send:RESUME\\r\\n\r\n");
  platform::SleepMs(80);
  const char* frame = ReadTareFrame(50);
  if (frame == nullptr)
    return Rejected(hold, "send_pre_tare>>>Can not read weight data from scale!\r\n", HS_NO_WEIGHT);
  if (reported != nullptr) CopyTareFromLine(frame, reported);
  ScaleLog("send_pre_tare>>>send_pre_tare success!\r\n");
  return HS_OK;
}

}  // namespace

int SendPreTare(char* tare) {
  if (ModelIs("KG1")) return HS_OK;
  platform::LockGuard hold(CSScale);
  if (!EnsureScaleOpen()) {
    hold.release();
    ScaleLog("send_pre_tare>>>Open AD Com Port Fail!\r\n");
    return HS_FAIL;
  }
  if (!ModelIsOneOf({"KC1", "KC2", "KD1", "KF1", "KE1"})) {
    hold.release();
    if (tare != nullptr) std::memcpy(tare, " 0.000", 6);
    ScaleLog("send_pre_tare>>>This scale model not support pre_tare,will return HS_OK!\r\n");
    return HS_OK;
  }
  // Without a buffer the exchange runs with a zero tare and reports nothing back.
  const char* text = tare != nullptr ? tare : " 0.000";
  if (!IsTareText(text)) {
    WriteSerialText(kResume);
    hold.release();
    ScaleLog("send_pre_tare>>>The tare value characters can not be accepted!\r\n");
    return HS_BAD_TARE_TEXT;
  }
  return PresetTareExchange(hold, text, tare);
}

}  // namespace kestrune::scale
