#include <pugixml.hpp>

#include "config/default_document.h"
#include "config/file_bytes.h"
#include "config/settings.h"
#include "config/xml_load.h"
#include "platform/trace.h"

namespace kestrune::config {
namespace {

enum class Existing { Absent, Broken, Loads, Unkept };

// Keeps a broken file's bytes beside it before the default document replaces
// it, so that hand-edited values can still be recovered. A file that loads
// after all (another process has just written the default document) is left
// alone, and so is one whose bytes could not be kept.
Existing SetAsideBrokenFile(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return Existing::Absent;  // or unreadable: nothing to keep
  pugi::xml_document document;
  if (LoadXmlDocument(bytes, document)) return Existing::Loads;
  if (!WriteFileBytes(path + ".broken", bytes)) {
    platform::Trace("configuration %s: its backup %s.broken cannot be written; file left as it is",
                    path.c_str(), path.c_str());
    return Existing::Unkept;
  }
  return Existing::Broken;
}

}  // namespace

bool WriteDefaultConfiguration() {
  const std::string path = ConfigurationPath();
  switch (SetAsideBrokenFile(path)) {
    case Existing::Loads:
      return true;
    case Existing::Unkept:
      return false;
    default:
      break;
  }
  if (ReplaceFileBytes(path, DefaultDocument())) return true;
  platform::Trace("configuration %s: the default document cannot be written", path.c_str());
  return false;
}

}  // namespace kestrune::config
