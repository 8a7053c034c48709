// read_standard: the newest weight line, as a WeightFrame judged against the model's range.
#include <string>

#include "config/log.h"
#include "config/settings.h"
#include "kestrune/kestrune.h"
#include "platform/hot_path.h"
#include "scale/board_exchange.h"
#include "scale/frame_check.h"
#include "scale/scale_api.h"
#include "scale/scale_lock.h"
#include "scale/scale_models.h"
#include "scale/scale_port.h"
#include "scale/weight_frame.h"
#include "scale/weight_judge.h"

namespace kestrune::scale {
namespace {

// The model's range group as last worked out, and for which settings; under
// CSScale. read_standard runs several times a second and the model rarely
// changes, so the settings are looked at again only when they were replaced.
uint64_t gGroupGeneration = 0;  // no settings generation is 0
RangeGroup gGroup = RangeGroup::WeightText;

KESTRUNE_HOT_PATH RangeGroup ModelRangeGroup() {
  uint64_t generation = config::SettingsGeneration();
  if (generation != gGroupGeneration) {
    gGroup = CurrentRangeGroup();
    gGroupGeneration = generation;
  }
  return gGroup;
}

void LogFrame(const char* message, const char* frame) {
  if (message != nullptr) ScaleLog(message);
  std::string text(frame, kWeightFrameSize);
  ScaleLog(text.c_str());
  config::WriteLog(config::LOG_SCALE_TEXT, "\r\n");
}

int Fail(platform::LockGuard& hold, const char* message) REQUIRES(CSScale) {
  hold.releasePassed();
  ScaleLog(message);
  return HS_FAIL;
}

KESTRUNE_HOT_PATH int ReportInRange(platform::LockGuard& hold, const char* frame)
    REQUIRES(CSScale) {
  bool changed = ReplaceLastReportedFrame(frame);
  hold.releasePassed();
  if (changed && IsStableStatus(frame[0])) LogFrame(nullptr, frame);
  return HS_OK;
}

KESTRUNE_HOT_PATH int Finish(platform::LockGuard& hold, Judgement judgement, const char* frame)
    REQUIRES(CSScale) {
  switch (judgement) {
    case Judgement::InRange:
      return ReportInRange(hold, frame);
    case Judgement::Over:
      hold.releasePassed();
      LogFrame("read_standard>>>The weight is overload! Data: \r\n", frame);
      return HS_OVERLOAD;
    case Judgement::Under:
      hold.releasePassed();
      LogFrame("read_standard>>>The weight is underload! Data: \r\n", frame);
      return HS_UNDERLOAD;
    default:
      hold.releasePassed();
      LogFrame("read_standard>>>Unlegal data has been readed! Data: \r\n", frame);
      return HS_FAIL;
  }
}

KESTRUNE_HOT_PATH int ReadStandardFrame(platform::LockGuard& hold, RangeGroup group, char* frame)
    REQUIRES(CSScale) {
  // Models that judge the weight text refuse letters in it as unusable data.
  WeightLines taken =
      group == RangeGroup::WeightText ? WeightLines::WholeOrTextWeight : WeightLines::WholeFrames;
  const char* line = ReadWeightLine(50, ReadPacing::AfterEachFurtherRead, taken);
  if (line == nullptr) return Fail(hold, "read_standard>>>Can not read scale data!\r\n");
  if (frame == nullptr)
    return Fail(hold, "read_standard>>>The Read buf is Null, Check your parameter pls!\r\n");
  BuildFromStandardLine(line, frame);
  return Finish(hold, JudgeWeight(group, frame), frame);
}

int ReadSFrame(platform::LockGuard& hold, char* frame) REQUIRES(CSScale) {
  const char* line = ReadSerialLineData(ScaleReader::SFrames);
  if (HasNoDataMark(line) || !IsWholeSFrame(line))
    return Fail(hold, "read_standard>>>Can not read scale data!\r\n");
  if (frame == nullptr)
    return Fail(hold, "read_standard>>>The Read buf is Null, Check your parameter pls!\r\n");
  SetKg1TareStatus(line[1] == 'T' ? 'T' : '0');
  BuildFromSLine(line, frame);
  hold.releasePassed();
  switch (JudgeSFrameRange(line[3])) {
    case Judgement::InRange:
      return HS_OK;
    case Judgement::Under:
      return HS_UNDERLOAD;
    default:
      return HS_OVERLOAD;
  }
}

}  // namespace

KESTRUNE_HOT_PATH int ReadStandard(char* frame) {
  platform::LockGuard hold(CSScale);
  if (!EnsureScaleOpen()) return Fail(hold, "read_standard>>>Open AD Com Fail!\r\n");
  PurgeScalePort();
  RangeGroup group = ModelRangeGroup();
  if (group == RangeGroup::SFrame) return ReadSFrame(hold, frame);
  return ReadStandardFrame(hold, group, frame);
}

}  // namespace kestrune::scale
