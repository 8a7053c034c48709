#pragma once
// The library's configuration file as the library itself reads it in this
// process (its own reader, linked in), and what the library did with the file
// while it was being loaded: the C API has no call that gives the settings
// back, nor one that tells that the file was missing or broken.
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "config/settings.h"
#include "config/xml_load.h"

namespace kestrune::cli {

enum class Origin {
  Read,            // the file was there and loads
  WrittenMissing,  // there was no file: the library wrote its default document
  WrittenBroken,   // the file was broken: kept as .broken, the default document written
  BrokenLeft,      // the file is broken and the library could not replace it
  Absent,          // no file, and the library could not write one
};

struct Configuration {
  std::string library;  // the library file
  std::string path;     // DalvexKestrune.xml beside it, or the file KESTRUNE_CONFIG names
  bool named = false;   // KESTRUNE_CONFIG names it
  std::string linkTo;   // where it leads when it is a symbolic link (installed packages)
  Origin origin = Origin::Absent;
  bool defaultDocument = false;  // holds the library's default document byte for byte
  std::string bytes;             // the file as read (the .broken file for WrittenBroken)
  config::XmlFault fault;        // why it does not load (BrokenLeft, WrittenBroken)
  std::shared_ptr<pugi::xml_document> document;  // when the file loads
  config::SettingValues values;  // as the library reads them; empty texts when it does not load

  const std::string& value(config::Setting setting) const {
    return values[static_cast<int>(setting)];
  }
  bool loaded() const { return document != nullptr; }
  // The path, and where it leads when it is a link, or that KESTRUNE_CONFIG names it.
  std::string shown() const {
    if (!linkTo.empty()) return path + " (a link to " + linkTo + ")";
    return named ? path + " (KESTRUNE_CONFIG)" : path;
  }
};

// The file the library reads: the one KESTRUNE_CONFIG names, else
// DalvexKestrune.xml in the folder of the library file.
std::string ConfigurationPath(const std::string& libraryFile, char separator);
// True when KESTRUNE_CONFIG names the file (and the library honours it).
bool ConfigurationNamed();

Configuration ReadConfiguration();

// The 1-based line of a byte offset in the file's bytes; 0 when not known.
int LineOf(const std::string& bytes, std::ptrdiff_t offset);

// One sentence on where the settings come from when the file was not simply
// read ("there was no configuration file beside the library: ..."), or when it
// holds the library's default document; empty otherwise.
std::string OriginNote(const Configuration& configuration);
// "; " and the note, or nothing: for the end of a device's problem.
std::string OriginSuffix(const Configuration& configuration);

}  // namespace kestrune::cli
