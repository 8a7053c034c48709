#include <cstdint>
#include <string>
#include <utility>

#include "base/module_directory.h"
#include "config/file_bytes.h"
#include "config/settings.h"
#include "config/settings_publish.h"
#include "config/settings_walk.h"
#include "config/xml_load.h"
#include "platform/time.h"
#include "platform/trace.h"

namespace kestrune::config {

std::string ConfigurationPath() {
  return ConfigurationPathIn(ModuleDirectory());
}

namespace {

enum class Load { Loaded, Unreadable, Broken };

// A file saved in place (truncated, then written, as editors and scripts
// save) may be read half-way; a second read this long after shows it whole.
constexpr uint32_t kRereadPauseMs = 100;
// Reads of a broken file, the first included, before one that keeps changing
// is left as it is.
constexpr int kBrokenReads = 3;

Load LoadFrom(const std::string& path, std::string& bytes) {
  if (!ReadFileBytes(path, bytes)) {
    platform::Trace("configuration %s cannot be read", path.c_str());
    return Load::Unreadable;
  }
  pugi::xml_document document;
  XmlFault fault;
  if (!LoadXmlDocument(bytes, document, &fault)) {
    platform::Trace("configuration %s is broken: %s (offset %lld)", path.c_str(), fault.what,
                    static_cast<long long>(fault.offset));
    return Load::Broken;
  }
  PublishSettings(ReadSettingValues(document));
  return Load::Loaded;
}

// True when the broken file read as `bytes` is broken for good: read again
// after a pause, it is the same (or gone). A file that loads meanwhile is
// published; one that is still being written is left to the next reload, so
// that the copy kept beside it is never the half of a technician's save.
bool StaysBroken(const std::string& path, std::string bytes) {
  for (int read = 1; read < kBrokenReads; ++read) {
    platform::SleepMs(kRereadPauseMs);
    std::string again;
    const Load load = LoadFrom(path, again);
    if (load == Load::Loaded) return false;
    if (load == Load::Unreadable || again == bytes) return true;
    bytes = std::move(again);
  }
  platform::Trace("configuration %s is still being written: left as it is", path.c_str());
  return false;
}

}  // namespace

bool LoadSettings() {
  std::string bytes;
  return LoadFrom(ConfigurationPath(), bytes) == Load::Loaded;
}

void LoadSettingsOrDefaults() {
  const std::string path = ConfigurationPath();
  std::string bytes;
  const Load load = LoadFrom(path, bytes);
  if (load == Load::Loaded) return;
  if (load == Load::Broken && !StaysBroken(path, std::move(bytes))) return;
  WriteDefaultConfiguration();
  LoadSettings();
}

}  // namespace kestrune::config
