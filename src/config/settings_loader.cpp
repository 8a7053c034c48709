#include "base/module_directory.h"
#include "config/file_bytes.h"
#include "config/settings.h"
#include "config/settings_publish.h"
#include "config/settings_walk.h"
#include "config/xml_load.h"
#include "platform/trace.h"

namespace kestrune::config {

std::string ConfigurationPath() {
  return ConfigurationPathIn(ModuleDirectory());
}

bool LoadSettings() {
  const std::string path = ConfigurationPath();
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    platform::Trace("configuration %s cannot be read", path.c_str());
    return false;
  }
  pugi::xml_document document;
  XmlFault fault;
  if (!LoadXmlDocument(bytes, document, &fault)) {
    platform::Trace("configuration %s is broken: %s (offset %lld)", path.c_str(), fault.what,
                    static_cast<long long>(fault.offset));
    return false;
  }
  PublishSettings(ReadSettingValues(document));
  return true;
}

void LoadSettingsOrDefaults() {
  if (LoadSettings()) return;
  WriteDefaultConfiguration();
  LoadSettings();
}

}  // namespace kestrune::config
