#include "scale/board_exchange.h"

#include <cstring>

#include "config/log.h"
#include "platform/hot_path.h"
#include "platform/time.h"
#include "scale/frame_check.h"
#include "scale/scale_port.h"

namespace kestrune::scale {
namespace {

constexpr int kWeightLineReads = 42;

void LogIfAny(const char* message) {
  if (message != nullptr) ScaleLog(message);
}

void WaitIfAny(unsigned ms) {
  if (ms > 0) platform::SleepMs(ms);
}

}  // namespace

void ScaleLog(const char* message) {
  config::WriteLog(config::LOG_SCALE_STAMPED, message);
}

bool IsAcknowledgement(const char* line) {
  return std::memcmp(line, "RET:OK\r\n", 8) == 0;
}

void PauseBoard(const char* log, unsigned waitMs) {
  WriteSerialText(kPause);
  ScaleLog(log);
  WaitIfAny(waitMs);
  PurgeScalePort();
}

bool SendCommand(std::string_view command, const CommandLog& log, unsigned waitMs) {
  WriteSerialData(command.data(), command.size());
  LogIfAny(log.sent);
  LogIfAny(log.note);
  WaitIfAny(waitMs);
  LogIfAny(log.readStart);
  const char* reply = ReadSerialLineData(ScaleReader::Standard);
  LogIfAny(log.readEnd);
  return IsAcknowledgement(reply);
}

bool RunExchange(const char* pauseLog, unsigned pauseWaitMs, std::string_view command,
                 const CommandLog& log, unsigned commandWaitMs) {
  PauseBoard(pauseLog, pauseWaitMs);
  return SendCommand(command, log, commandWaitMs);
}

void ResumeBoard(const char* log, unsigned waitMs, platform::LockGuard* release) {
  WriteSerialText(kResume);
  if (release != nullptr) release->releasePassed();
  LogIfAny(log);
  WaitIfAny(waitMs);
}

KESTRUNE_HOT_PATH const char* ReadWeightLine(unsigned waitMs, ReadPacing pacing,
                                             WeightLines taken) {
  for (int reads = 0; reads < kWeightLineReads; ++reads) {
    bool further = reads > 0;
    if (further && pacing == ReadPacing::BeforeEachFurtherRead) WaitIfAny(waitMs);
    const char* line = ReadSerialLineData(ScaleReader::Standard);
    if (further && pacing == ReadPacing::AfterEachFurtherRead) WaitIfAny(waitMs);
    if (HasNoDataMark(line)) return nullptr;
    if (line[0] != 'W') continue;
    if (IsWholeStandardFrame(line)) return line;
    bool text = taken == WeightLines::WholeOrTextWeight && IsStandardFrameWithTextWeight(line);
    return text ? line : nullptr;
  }
  return nullptr;
}

}  // namespace kestrune::scale
