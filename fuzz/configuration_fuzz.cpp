// Bytes of the configuration file → settings, through the loader that attach
// and every open run: a file that loads is never rewritten and gives what the
// walk reads from it; a broken one is kept as ".broken" byte for byte and the
// default document takes its place.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/module_directory.h"
#include "config/default_document.h"
#include "config/file_bytes.h"
#include "config/settings.h"
#include "config/settings_walk.h"
#include "config/xml_load.h"
#include "fuzz_check.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"

namespace {

using namespace kestrune;
using fuzz::Expect;

const test::TempDir& Directory() {
  static const test::TempDir dir;
  return dir;
}

const config::SettingValues& DefaultValues() {
  static const config::SettingValues values = [] {
    pugi::xml_document document;
    Expect(config::LoadXmlDocument(config::DefaultDocument(), document), "the default loads");
    return config::ReadSettingValues(document);
  }();
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The pause before a broken file is read again returns at once.
  static test::InstantClock* clock = new test::InstantClock;  // lives to the end of the process
  (void)clock;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string file = Directory().File("DalvexKestrune.xml");
  const std::string backup = file + ".broken";
  SetModuleDirectoryFromPath(Directory().File("libkestrune.so"));
  std::filesystem::remove(backup);
  Expect(config::WriteFileBytes(file, bytes), "the file is written");
  config::ClearSettings();

  config::LoadSettingsOrDefaults();

  pugi::xml_document document;
  const bool loads = config::LoadXmlDocument(bytes, document);
  std::string now;
  Expect(config::ReadFileBytes(file, now), "the file is still there");
  if (loads) {
    Expect(now == bytes, "a file that loads is left as it is");
    Expect(!std::filesystem::exists(backup), "a file that loads is not set aside");
    Expect(*config::CurrentSettings() == config::ReadSettingValues(document),
           "the settings are the file's");
  } else {
    std::string kept;
    Expect(config::ReadFileBytes(backup, kept) && kept == bytes, "the broken file is kept whole");
    Expect(now == config::DefaultDocument(), "the default document replaces a broken file");
    Expect(*config::CurrentSettings() == DefaultValues(), "a broken file gives the defaults");
  }
  return 0;
}
