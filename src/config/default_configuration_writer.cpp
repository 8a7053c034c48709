#include <pugixml.hpp>

#include "config/default_document.h"
#include "config/file_bytes.h"
#include "config/settings.h"
#include "config/xml_load.h"
#include "platform/file_system.h"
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
  // The link of an installed library (the package's, to /etc/kestrune) leads to
  // its administrator's file: a default document would be written into their
  // folder or put in place of the link beside the library, and the broken
  // file's copy beside it. A missing or broken file there is left to them.
  if (platform::IsFollowedLink(path)) {
    platform::Trace("configuration %s is a link: no default document written through it or over it",
                    path.c_str());
    return false;
  }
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
