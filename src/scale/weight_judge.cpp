#include "scale/weight_judge.h"

#include "platform/hot_path.h"
#include "scale/decimal_text.h"
#include "scale/weight_frame.h"

// The upper bound is judged on the decimal value of the weight text, so that
// "15.039" is in range like "15.045"; a leading "-" means under the range.
namespace kestrune::scale {
namespace {

constexpr int64_t kLimit15 = 15045000;  // 15.045 in millionths
constexpr int64_t kLimit60 = 60 * kMicro;

KESTRUNE_HOT_PATH bool UnsignedWithin(const char* weight, int64_t limit) {
  auto value = UnsignedDecimalMicros(weight, kTextLength);
  return value && *value <= limit;
}

KESTRUNE_HOT_PATH Judgement JudgeGross(const char* frame, int64_t limit) {
  const char* weight = frame + kWeightOffset;
  int64_t tare = DecimalMicros(frame + kTareOffset, kTextLength);
  if (tare != 0) {
    int64_t gross = DecimalMicros(weight, kTextLength) + tare;
    if (gross > limit) return Judgement::Over;
    return weight[0] == '-' ? Judgement::Under : Judgement::InRange;
  }
  if (UnsignedWithin(weight, limit)) return Judgement::InRange;
  return weight[0] == '-' ? Judgement::Under : Judgement::Over;
}

// "--O" is the board's overload indication; other signed texts are under.
Judgement JudgeWeightText(const char* frame) {
  const char* weight = frame + kWeightOffset;
  if (UnsignedWithin(weight, kLimit15)) return Judgement::InRange;
  if (weight[0] != '-') return Judgement::Unusable;
  return weight[1] == '-' && weight[2] == 'O' ? Judgement::Over : Judgement::Under;
}

}  // namespace

KESTRUNE_HOT_PATH Judgement JudgeWeight(RangeGroup group, const char* frame) {
  switch (group) {
    case RangeGroup::Gross15:
      return JudgeGross(frame, kLimit15);
    case RangeGroup::Gross60:
      return JudgeGross(frame, kLimit60);
    default:
      return JudgeWeightText(frame);
  }
}

Judgement JudgeSFrameRange(char rangeCode) {
  if (rangeCode == '0') return Judgement::InRange;
  return rangeCode == 'F' || rangeCode == 'H' ? Judgement::Under : Judgement::Over;
}

}  // namespace kestrune::scale
