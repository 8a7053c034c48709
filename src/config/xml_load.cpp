#include "config/xml_load.h"

#include <cstring>

#include "config/xml_characters.h"
#include "config/xml_references.h"

namespace kestrune::config {
namespace {

// The checking pass sees every top-level node, whitespace included, and the
// text as written (no reference expansion), so that it can find what the
// parser lets through.
constexpr unsigned kCheckOptions = pugi::parse_cdata | pugi::parse_ws_pcdata |
                                   pugi::parse_fragment | pugi::parse_declaration |
                                   pugi::parse_doctype | pugi::parse_pi | pugi::parse_comments;
// The reading pass: whitespace-only text is kept and line ends are left alone.
constexpr unsigned kValueOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata;

pugi::xml_parse_result Parse(std::string_view bytes, unsigned options,
                             pugi::xml_document& document) {
  return document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
}

bool WhitespaceOnly(const char* text) {
  return text[std::strspn(text, " \t\r\n")] == '\0';
}

// One root element; around it only comments, processing instructions and
// whitespace; the declaration only at the very start, a doctype only before the root.
bool TopLevelWellFormed(const pugi::xml_document& raw) {
  int elements = 0;
  bool first = true;
  for (pugi::xml_node node : raw.children()) {
    switch (node.type()) {
      case pugi::node_element:
        ++elements;
        break;
      case pugi::node_declaration:
        if (!first || std::strcmp(node.name(), "xml") != 0) return false;
        break;
      case pugi::node_doctype:
        if (elements > 0) return false;
        break;
      case pugi::node_pcdata:
        if (!WhitespaceOnly(node.value())) return false;
        break;
      case pugi::node_cdata:
        return false;
      default:
        break;
    }
    first = false;
  }
  return elements == 1;
}

// Walks the tree without recursion, so a deeply nested file cannot exhaust the
// stack; stops at the first fault.
class MarkupChecker : public pugi::xml_tree_walker {
 public:
  bool for_each(pugi::xml_node& node) override {
    if (node.type() == pugi::node_pcdata) return ReferencesWellFormed(node.value());
    if (node.type() != pugi::node_element) return true;
    for (pugi::xml_attribute attribute : node.attributes()) {
      const char* value = attribute.value();
      if (std::strchr(value, '<') != nullptr || !ReferencesWellFormed(value)) return false;
    }
    return true;
  }
};

bool WellFormed(std::string_view bytes) {
  pugi::xml_document raw;
  const pugi::xml_parse_result parsed = Parse(bytes, kCheckOptions, raw);
  if (!parsed || !CharactersAllowed(bytes, parsed.encoding) || !TopLevelWellFormed(raw))
    return false;
  MarkupChecker checker;
  return raw.traverse(checker);
}

}  // namespace

bool LoadXmlDocument(std::string_view bytes, pugi::xml_document& document) {
  return WellFormed(bytes) && Parse(bytes, kValueOptions, document);
}

}  // namespace kestrune::config
