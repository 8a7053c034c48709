// send_pre_tare: a tare given as six characters of text.
#include <cstring>
#include <string>

#include "kestrune/kestrune.h"
#include "scale/board_exchange.h"
#include "scale/scale_api.h"
#include "scale/scale_lock.h"
#include "scale/scale_models.h"
#include "scale/weight_frame.h"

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

// The board takes two integer places: "1.5000" goes out as " 1.500". *usual
// is false when the point stands elsewhere and the text is sent as it is.
std::string PresetTareCommand(const char* text, bool* usual) {
  std::string command = kPresetTarePrefix;
  *usual = text[1] == '.' || text[2] == '.';
  if (text[1] == '.')
    command += ' ' + std::string(text, 5);
  else
    command += std::string(text, 6);
  return command + "\r\n";
}

int Rejected(platform::LockGuard& hold, const char* message, int result) REQUIRES(CSScale) {
  ScaleLog(message);
  ResumeBoard("send_pre_tare>>>Send:RESUME\\r\\n\r\n", 0, &hold);
  return result;
}

int PresetTareExchange(platform::LockGuard& hold, const char* text, char* reported)
    REQUIRES(CSScale) {
  bool usual = true;
  std::string command = PresetTareCommand(text, &usual);
  const char* note =
      usual ? nullptr : "send_pre_tare>>>The tare value may can not be accepted!\r\n";
  bool acknowledged = RunExchange("send_pre_tare>>>Send:PAUSE\\r\\n\r\n", 80, command,
                                  {.sent = "send_pre_tare>>>Send:\\r\\nYTARE\r\n",
                                   .note = note,
                                   .readStart = "send_pre_tare>>>ReadSerialLineData_start\r\n",
                                   .readEnd = "send_pre_tare>>>ReadSerialLineData_end\r\n"},
                                  80);
  if (!acknowledged)
    return Rejected(hold, "send_pre_tare>>>over loaded or wrong parameter!\r\n", HS_TARE_REJECTED);
  ScaleLog("send_pre_tare>>>Send pre tare success!\r\n");
  ResumeBoard("send_pre_tare>>>Send:RESUME\\r\\n\r\n", 80);
  const char* frame = ReadWeightLine(50, ReadPacing::BeforeEachFurtherRead);
  if (frame == nullptr)
    return Rejected(hold, "send_pre_tare>>>Can not read weight data from scale!\r\n", HS_NO_WEIGHT);
  if (reported != nullptr) CopyTareFromLine(frame, reported);
  ScaleLog("send_pre_tare>>>send_pre_tare success!\r\n");
  return HS_OK;
}

}  // namespace

int SendPreTare(char* tare) {
  if (!ScaleModel().scaleCommands) return HS_OK;
  platform::LockGuard hold(CSScale);
  if (!EnsureScaleOpen()) {
    hold.release();
    ScaleLog("send_pre_tare>>>Open AD Com Port Fail!\r\n");
    return HS_FAIL;
  }
  if (!ScaleModel().presetTare) {
    hold.release();
    if (tare != nullptr) std::memcpy(tare, " 0.000", 6);
    ScaleLog("send_pre_tare>>>This scale model not support pre_tare,will return HS_OK!\r\n");
    return HS_OK;
  }
  // Without a buffer the exchange runs with a zero tare and reports nothing back.
  const char* text = tare != nullptr ? tare : " 0.000";
  if (!IsTareText(text)) {
    ResumeBoard("send_pre_tare>>>The tare value characters can not be accepted!\r\n", 0, &hold);
    return HS_BAD_TARE_TEXT;
  }
  return PresetTareExchange(hold, text, tare);
}

}  // namespace kestrune::scale
