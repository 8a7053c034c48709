#pragma once
#include "scale/scale_models.h"

namespace kestrune::scale {

enum class Judgement { InRange, Under, Over, Unusable };

// Judges a standard-frame WeightFrame against the range of the model group.
Judgement JudgeWeight(RangeGroup group, const char* frame);

// The KG1 board judges its own range: "0" in range, "F" or "H" under, else over.
Judgement JudgeSFrameRange(char rangeCode);

}  // namespace kestrune::scale
