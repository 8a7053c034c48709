#include <pugixml.hpp>

#include "config/default_document.h"
#include "config/file_bytes.h"
#include "config/settings.h"
#include "config/xml_load.h"

namespace kestrune::config {
namespace {

// Keeps a broken file's bytes beside it before the default document replaces
// it, so that hand-edited values can still be recovered. False only when the
// file should be left alone: it loads after all (another process has just
// written the default document) or its bytes could not be kept.
bool SetAsideBrokenFile(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return true;  // missing or unreadable: nothing to keep
  pugi::xml_document document;
  if (LoadXmlDocument(bytes, document)) return false;
  return WriteFileBytes(path + ".broken", bytes);
}

}  // namespace

bool WriteDefaultConfiguration() {
  const std::string path = ConfigurationPath();
  if (SetAsideBrokenFile(path)) WriteFileBytes(path, DefaultDocument());
  return true;
}

}  // namespace kestrune::config
