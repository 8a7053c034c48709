// Opening and probing the scale port, and closing it.
#include "config/settings.h"
#include "platform/hot_path.h"
#include "platform/time.h"
#include "scale/board_exchange.h"
#include "scale/scale_api.h"
#include "scale/scale_lock.h"
#include "scale/scale_models.h"
#include "scale/scale_port.h"
#include "scale/weight_frame.h"
#include "serial/port_name.h"

namespace kestrune::scale {

constinit platform::RecursiveLock CSScale{platform::kResetInForkedChild};

namespace {

bool LineBrokeOff(const char* line) {
  return line[4] == '9' && line[5] == '9';
}

// A line that broke off inside a frame: ask the board to stream again and
// look once more; the next scale operation probes again either way.
int RecoverWithResume(platform::LockGuard& hold) REQUIRES(CSScale) {
  ScaleLog("OpenADCom>>>Open AD Com Port Fail:Not Scale Port!\r\n");
  ResumeBoard("OpenADCom>>>Send:RESUME\\r\\n\r\n", 100);
  const char* line = ReadSerialLineData(ScaleReader::Standard);
  if (LineBrokeOff(line)) {
    CloseADCom();
    return 0;
  }
  hold.releasePassed();
  return 1;
}

int Probe(platform::LockGuard& hold) REQUIRES(CSScale) {
  PurgeScalePort();
  platform::SleepMs(200);
  ScaleReader reader = ScaleModel().frames == config::BoardFrames::SFrames ? ScaleReader::SFrames
                                                                           : ScaleReader::Standard;
  const char* line = ReadSerialLineData(reader);
  if (line[0] == 'W' && LineBrokeOff(line)) return RecoverWithResume(hold);
  if (line[0] != 'W' && line[0] != 'S') {
    hold.releasePassed();
    ScaleLog("OpenADCom>>>Open AD Com Port Fail:Not Scale Port!\r\n");
    return 0;
  }
  ScaleLog("OpenADCom>>>Open AD Com Port Success!\r\n");
  if (HasNoDataMark(line)) {
    // A board whose exchange was cut off between its PAUSE and its RESUME (the
    // cable pulled out meanwhile) stays paused: ask it to stream again, so that
    // the next probe finds it; a streaming board takes no notice.
    WriteSerialText(kResume);
    CloseADCom();
    return 0;
  }
  SetScaleConfirmed(true);
  return 1;
}

}  // namespace

int OpenADCom() {
  platform::LockGuard hold(CSScale);
  config::LoadSettingsOrDefaults();
  if (ScaleConfirmed()) {
    hold.release();
    ScaleLog("OpenADPort>>>Success,Port already opened!\r\n");
    return 1;
  }
  std::string portName = config::GetSetting(config::Setting::ScalePortName);
  if (!serial::HasComPrefix(portName)) {
    hold.release();
    ScaleLog("OpenADPort>>>Open AD Com Port Fail! not set COM port in XML file!\r\n");
    return 0;
  }
  uint32_t rate = ScaleBaudRate(config::GetSetting(config::Setting::ScaleBaudRate));
  if (!OpenSerialPort(serial::ComPortNumber(portName), rate)) {
    ScaleLog("OpenADCom>>>Open AD Com Port Fail!\r\n");
    return 0;
  }
  return Probe(hold);
}

int CloseADCom() {
  platform::LockGuard hold(CSScale);
  CloseScalePort();
  ScaleLog("CloseADCom>>>Close ADCom complete!\r\n");
  return 1;
}

KESTRUNE_HOT_PATH bool EnsureScaleOpen() {
  return ScaleConfirmed() || OpenADCom() != 0;
}

void ResetScaleState() {
  ResetScalePortState();
  ResetLastReportedFrame();
}

}  // namespace kestrune::scale
