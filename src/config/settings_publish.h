#pragma once
#include "config/settings.h"

namespace kestrune::config {

// Makes a complete set of values the current snapshot in one step.
void PublishSettings(SettingValues values);

}  // namespace kestrune::config
