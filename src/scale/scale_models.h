#pragma once
// The terminal model as the scale code asks it: the row of the model table
// for the current `Model` setting.
#include "config/terminal_models.h"

namespace kestrune::scale {

using config::RangeGroup;

inline const config::TerminalModel& ScaleModel() {
  return config::CurrentTerminalModel();
}

inline RangeGroup CurrentRangeGroup() {
  return ScaleModel().rangeGroup;
}

}  // namespace kestrune::scale
