#pragma once
// Terminal models as the scale code tells them apart; every comparison is
// exact and case-sensitive, so an unknown text takes each default branch.
#include <initializer_list>
#include <string>

#include "config/settings.h"

namespace kestrune::scale {

inline bool ModelIsOneOf(std::initializer_list<const char*> models) {
  std::string model = config::GetSetting(config::Setting::Model);
  for (const char* candidate : models)
    if (model == candidate) return true;
  return false;
}

inline bool ModelIs(const char* model) {
  return config::SettingIs(config::Setting::Model, model);
}

// How read_standard judges the weight range.
enum class RangeGroup {
  SFrame,      // KG1: the board's own range code
  Gross15,     // KC1, KC2, KD1, KE1: up to 15.045
  Gross60,     // KF1: up to 60
  WeightText,  // any other model: the weight text alone
};

inline RangeGroup RangeGroupOf(const std::string& model) {
  if (model == "KG1") return RangeGroup::SFrame;
  if (model == "KC1" || model == "KC2" || model == "KD1" || model == "KE1")
    return RangeGroup::Gross15;
  if (model == "KF1") return RangeGroup::Gross60;
  return RangeGroup::WeightText;
}

// One look at the settings: read_standard asks for it on every call.
inline RangeGroup CurrentRangeGroup() {
  return RangeGroupOf(config::GetSetting(config::Setting::Model));
}

}  // namespace kestrune::scale
