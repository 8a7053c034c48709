#include "cli/configuration.h"

#include <filesystem>
#include <system_error>

#include "cli/system.h"
#include "config/default_document.h"
#include "config/file_bytes.h"
#include "config/settings_walk.h"
#include "platform/environment.h"

namespace kestrune::cli {
namespace {

// UTF-16 files are parsed as converted text, so offsets do not count their bytes.
bool Utf16(const std::string& bytes) {
  return bytes.size() >= 2 &&
         ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

bool Load(Configuration* configuration) {
  auto document = std::make_shared<pugi::xml_document>();
  if (!config::LoadXmlDocument(configuration->bytes, *document, &configuration->fault))
    return false;
  configuration->document = document;
  configuration->values = config::ReadSettingValues(*document);
  return true;
}

std::string FaultText(const Configuration& configuration) {
  int line = LineOf(configuration.bytes, configuration.fault.offset);
  return (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) +
         configuration.fault.what;
}

}  // namespace

std::string ConfigurationPath(const std::string& libraryFile, char separator) {
  size_t end = libraryFile.rfind(separator);
  return config::ConfigurationPathIn(end == std::string::npos ? std::string()
                                                              : libraryFile.substr(0, end + 1));
}

bool ConfigurationNamed() {
  return !platform::SecureEnvironmentValue(config::kConfigurationVariable).empty();
}

int LineOf(const std::string& bytes, std::ptrdiff_t offset) {
  if (offset < 0 || Utf16(bytes)) return 0;
  std::size_t end = std::min(static_cast<std::size_t>(offset), bytes.size());
  int line = 1;
  for (std::size_t i = 0; i < end; ++i)
    if (bytes[i] == '\n') ++line;
  return line;
}

Configuration ReadConfiguration() {
  Configuration configuration;
  configuration.library = LibraryFile();
  configuration.path = ConfigurationPath(configuration.library, PathSeparator());
  configuration.named = ConfigurationNamed();
  std::error_code error;
  if (std::filesystem::is_symlink(configuration.path, error))
    configuration.linkTo = std::filesystem::read_symlink(configuration.path, error).string();
  if (!config::ReadFileBytes(configuration.path, configuration.bytes)) {
    configuration.origin = Origin::Absent;
    return configuration;
  }
  configuration.defaultDocument = configuration.bytes == config::DefaultDocument();
  if (!Load(&configuration)) {
    configuration.origin = Origin::BrokenLeft;
    return configuration;
  }
  configuration.origin = Origin::Read;
  if (!WrittenAtLoad(configuration.path)) return configuration;
  const std::string broken = configuration.path + ".broken";
  Configuration kept;
  if (WrittenAtLoad(broken) && config::ReadFileBytes(broken, kept.bytes) && !Load(&kept)) {
    configuration.origin = Origin::WrittenBroken;
    configuration.fault = kept.fault;
    configuration.bytes.swap(kept.bytes);  // the broken one's, for the fault's line
    return configuration;
  }
  configuration.origin = Origin::WrittenMissing;
  return configuration;
}

std::string OriginNote(const Configuration& configuration) {
  const std::string path = configuration.shown();
  switch (configuration.origin) {
    case Origin::WrittenMissing:
      return std::string("there was no configuration file ") +
             (configuration.named ? "where KESTRUNE_CONFIG says" : "beside the library") +
             ": the library wrote its default document to " + path +
             " (printer on USB, scale on COM6) when it was loaded";
    case Origin::WrittenBroken:
      return path + " was broken (" + FaultText(configuration) + "): the library kept it as " +
             configuration.path +
             ".broken and wrote its default document in its place when it was loaded";
    case Origin::BrokenLeft:
      if (!configuration.linkTo.empty())
        return path + " is broken (" + FaultText(configuration) +
               "): the library writes nothing through a link, neither its default document nor "
               "a copy, and runs with every setting empty; 'kestrune config --restore' (as "
               "root) keeps the file as .broken and puts the default document back";
      return path + " is broken (" + FaultText(configuration) +
             "), and the library could not replace it with its default document (it keeps a "
             "copy as .broken first): it runs with every setting empty";
    case Origin::Absent:
      return "cannot read a configuration file at " + path +
             ", and the library could not write its default document there (a missing folder, "
             "no rights, or a link to a missing file): it runs with every setting empty" +
             (configuration.linkTo.empty()
                  ? std::string()
                  : "; 'kestrune config --restore' (as root) puts the default document back");
    default:
      return configuration.defaultDocument
                 ? path + " holds the library's default document (printer on USB, scale on COM6)"
                 : std::string();
  }
}

std::string OriginSuffix(const Configuration& configuration) {
  std::string note = OriginNote(configuration);
  return note.empty() ? note : "; " + note;
}

}  // namespace kestrune::cli
