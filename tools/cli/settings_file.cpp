#include "cli/settings_file.h"

#include <cstring>
#include <pugixml.hpp>

namespace kestrune::cli {
namespace {

constexpr const char* kScale[] = {"ScaleModel", "PortName",    "BaudRate", "Parity",     "DataBit",
                                  "StopBit",    "FlowControl", "Autolog",  "logFileName"};
constexpr const char* kPrinter[] = {"PrinterModel", "PortName",   "BaudRate",    "Parity",
                                    "DataBit",      "StopBit",    "FlowControl", "Auto0D0A",
                                    "AutoCut",      "Autolog",    "logFileName", "AutoCenter30",
                                    "AutoCenter40", "PaperWidth", "BitmapDelay", "PrinterStatus"};

// A cursor over the elements of one parent: each lookup starts after the
// element found last and stays there when the name is not found.
class Cursor {
 public:
  explicit Cursor(pugi::xml_node parent) : parent_(parent) {}
  void find(const char* name) {
    pugi::xml_node node = current_ ? current_.next_sibling() : parent_.first_child();
    for (; node; node = node.next_sibling())
      if (node.type() == pugi::node_element &&
          (name == nullptr || std::strcmp(node.name(), name) == 0)) {
        current_ = node;
        return;
      }
  }
  Cursor enter() const { return Cursor(current_); }
  std::string text() const {
    std::string text;
    for (pugi::xml_node child : current_.children()) {
      if (child.type() == pugi::node_element) return {};
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
        text += child.value();
    }
    return text;
  }

 private:
  pugi::xml_node parent_;
  pugi::xml_node current_;
};

template <size_t N>
void ReadGroup(Cursor cursor, const char* group, const char* const (&names)[N],
               SettingList* settings) {
  for (const char* name : names) {
    cursor.find(name);
    settings->emplace_back(std::string(group) + "/" + name, cursor.text());
  }
}

}  // namespace

std::string ConfigurationPath(const std::string& libraryFile, char separator) {
  size_t end = libraryFile.rfind(separator);
  return (end == std::string::npos ? std::string() : libraryFile.substr(0, end + 1)) +
         "DalvexKestrune.xml";
}

bool ReadSettings(const std::string& path, SettingList* settings, std::string* error) {
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_file(path.c_str());
  if (!parsed) {
    *error = std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
    return false;
  }
  Cursor top(document);
  top.find(nullptr);  // the root, whatever its name
  Cursor root = top.enter();
  root.find("Model");
  settings->emplace_back("Model", root.text());
  root.find("Parameters");
  Cursor parameters = root.enter();
  parameters.find("Scale");
  ReadGroup(parameters.enter(), "Scale", kScale, settings);
  parameters.find("POSPrinter");
  ReadGroup(parameters.enter(), "POSPrinter", kPrinter, settings);
  return true;
}

}  // namespace kestrune::cli
