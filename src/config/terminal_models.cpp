#include "config/terminal_models.h"

#include <string>

#include "config/settings.h"

namespace kestrune::config {
namespace {

constexpr PacingRates kKa1Pacing{1.275f, 0.504f, 0.228f, 0.071f};
constexpr PacingRates kKc1Pacing58{0.0f, 0.892f, 0.284f, 0.076f};
constexpr PacingRates kKc1Pacing80{0.0f, 1.388f, 0.32f, 0.078f};

using enum BoardFrames;
using enum RangeGroup;
using enum ClearTareBy;
using enum DrawerWiring;
using enum PrinterFamily;

// clang-format off
constexpr TerminalModel kModels[] = {
//  code   frames    range       cmds  preset clear       drawer      printer wide narrow pacing: any    58mm           80mm
  {"KA1", Standard, WeightText, true, false, Tare,       Printer,    Ka,     32,  32,    &kKa1Pacing, nullptr,       nullptr},
  {"KA2", Standard, WeightText, true, false, Tare,       Printer,    Ka,     32,  32,    nullptr,     nullptr,       nullptr},
  {"KB1", Standard, WeightText, true, false, Tare,       ScaleBoard, Other,  42,  42,    nullptr,     nullptr,       nullptr},
  {"KC1", Standard, Gross15,    true, true,  PresetTare, Printer,    Kc,     42,  32,    nullptr,     &kKc1Pacing58, &kKc1Pacing80},
  {"KC2", Standard, Gross15,    true, true,  PresetTare, Printer,    Kc,     42,  32,    nullptr,     nullptr,       nullptr},
  {"KD1", Standard, Gross15,    true, true,  Tare,       Printer,    Other,  32,  32,    nullptr,     nullptr,       nullptr},
  {"KE1", Standard, Gross15,    true, true,  PresetTare, None,       Other,  0,   0,     nullptr,     nullptr,       nullptr},
  {"KF1", Standard, Gross60,    true, true,  Tare,       None,       Other,  0,   0,     nullptr,     nullptr,       nullptr},
  {"KG1", SFrames,  SFrame,     false, false, Tare,      None,       Other,  0,   0,     nullptr,     nullptr,       nullptr},
};

constexpr TerminalModel kUnknownModel =
  {"",    Standard, WeightText, true, false, Tare,       None,       Other,  0,   0,     nullptr,     nullptr,       nullptr};
// clang-format on

}  // namespace

const TerminalModel& TerminalModelFor(std::string_view code) {
  for (const TerminalModel& model : kModels)
    if (code == model.code) return model;
  return kUnknownModel;
}

const TerminalModel& CurrentTerminalModel() {
  return TerminalModelFor(GetSetting(Setting::Model));
}

std::span<const TerminalModel> KnownTerminalModels() {
  return kModels;
}

}  // namespace kestrune::config
