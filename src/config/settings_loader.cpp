#include "config/settings.h"
#include "frame/module_directory.h"

namespace kestrune::config {

std::string ConfigurationPath() { return ModuleDirectory() + "DalvexKestrune.xml"; }
bool LoadSettings() { return false; }
void LoadSettingsOrDefaults() {}
bool WriteDefaultConfiguration() { return true; }

}  // namespace kestrune::config
