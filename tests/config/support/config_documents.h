#pragma once
// The default configuration document as the terminal's technicians know it,
// the settings it gives, and small edits on document texts.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "support/default_configuration.h"

namespace kestrune::test {

// The 26 values of the default document.
config::SettingValues DefaultValues();

// `text` with the first `from` replaced by `to`; a test failure when absent.
std::string Replaced(std::string text, std::string_view from, std::string_view to);
// `text` without the first line (with its CR LF) that is exactly `line`.
std::string WithoutLine(const std::string& text, std::string_view line);

using SettingChanges = std::vector<std::pair<config::Setting, std::string>>;
config::SettingValues With(config::SettingValues values, const SettingChanges& changes);

// Expects the current settings to be `expected`, naming each differing setting.
void ExpectSettings(const config::SettingValues& expected);

}  // namespace kestrune::test
