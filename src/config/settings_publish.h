#pragma once
#include "config/settings.h"

namespace kestrune::config {

// Makes a complete set of values loaded from the file the current snapshot in
// one step.
void PublishSettings(SettingValues values);

// Frees the snapshots when the library is unloaded from a process that goes on;
// the next use makes them afresh.
void ReleaseSettings();

}  // namespace kestrune::config
