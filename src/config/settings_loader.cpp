#include "config/file_bytes.h"
#include "config/settings.h"
#include "config/settings_publish.h"
#include "config/settings_walk.h"
#include "config/xml_load.h"
#include "base/module_directory.h"

namespace kestrune::config {

std::string ConfigurationPath() {
  return ModuleDirectory() + "DalvexKestrune.xml";
}

bool LoadSettings() {
  std::string bytes;
  if (!ReadFileBytes(ConfigurationPath(), bytes)) return false;
  pugi::xml_document document;
  if (!LoadXmlDocument(bytes, document)) return false;
  PublishSettings(ReadSettingValues(document));
  return true;
}

void LoadSettingsOrDefaults() {
  if (LoadSettings()) return;
  WriteDefaultConfiguration();
  LoadSettings();
}

}  // namespace kestrune::config
