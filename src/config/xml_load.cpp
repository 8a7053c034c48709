#include "config/xml_load.h"

#include <cctype>
#include <cstring>
#include <string_view>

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

bool IsVersionNumber(std::string_view value) {  // "1." and digits
  return value.size() > 2 && value.substr(0, 2) == "1." &&
         value.find_first_not_of("0123456789", 2) == std::string_view::npos;
}

bool IsEncodingName(std::string_view value) {
  if (value.empty() || !std::isalpha(static_cast<unsigned char>(value[0]))) return false;
  for (char c : value)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
      return false;
  return true;
}

// version, then optionally encoding, then optionally standalone; nothing else.
bool DeclarationWellFormed(const pugi::xml_node& declaration) {
  static constexpr const char* kOrder[] = {"version", "encoding", "standalone"};
  std::size_t next = 0;
  for (pugi::xml_attribute attribute : declaration.attributes()) {
    while (next < 3 && std::strcmp(attribute.name(), kOrder[next]) != 0) {
      if (next == 0) return false;  // version comes first and is required
      ++next;
    }
    if (next == 3) return false;
    std::string_view value = attribute.value();
    bool valid = next == 0   ? IsVersionNumber(value)
                 : next == 1 ? IsEncodingName(value)
                             : value == "yes" || value == "no";
    if (!valid) return false;
    ++next;
  }
  return next > 0;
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
        if (!first || std::strcmp(node.name(), "xml") != 0 || !DeclarationWellFormed(node))
          return false;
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

// "--" may not occur inside a comment, and its text may not end in "-" ("--->").
bool CommentWellFormed(std::string_view text) {
  return text.find("--") == std::string_view::npos && (text.empty() || text.back() != '-');
}

// Character data may not hold "]]>", the end of a CDATA section.
bool TextWellFormed(const char* raw) {
  return std::strstr(raw, "]]>") == nullptr && ReferencesWellFormed(raw);
}

bool AttributesWellFormed(const pugi::xml_node& element) {
  for (pugi::xml_attribute attribute : element.attributes()) {
    const char* value = attribute.value();
    if (std::strchr(value, '<') != nullptr || !ReferencesWellFormed(value)) return false;
    for (pugi::xml_attribute other = attribute.next_attribute(); other;
         other = other.next_attribute())
      if (std::strcmp(attribute.name(), other.name()) == 0) return false;
  }
  return true;
}

// Walks the tree without recursion, so a deeply nested file cannot exhaust the
// stack; stops at the first fault.
class MarkupChecker : public pugi::xml_tree_walker {
 public:
  bool for_each(pugi::xml_node& node) override {
    switch (node.type()) {
      case pugi::node_pcdata:
        return TextWellFormed(node.value());
      case pugi::node_comment:
        return CommentWellFormed(node.value());
      case pugi::node_element:
        return AttributesWellFormed(node);
      default:
        return true;
    }
  }
};

bool Refuse(XmlFault* fault, const char* what, std::ptrdiff_t offset = -1) {
  if (fault != nullptr) *fault = XmlFault{what, offset};
  return false;
}

bool WellFormed(std::string_view bytes, XmlFault* fault) {
  pugi::xml_document raw;
  const pugi::xml_parse_result parsed = Parse(bytes, kCheckOptions, raw);
  if (!parsed) return Refuse(fault, parsed.description(), parsed.offset);
  if (!CharactersAllowed(bytes, parsed.encoding))
    return Refuse(fault, "a character XML does not allow, or a missing byte-order mark");
  if (!TopLevelWellFormed(raw))
    return Refuse(fault, "not one root element, or a misplaced or malformed declaration");
  MarkupChecker checker;
  if (!raw.traverse(checker))
    return Refuse(fault, "a malformed reference, comment, text or attribute");
  return true;
}

}  // namespace

bool LoadXmlDocument(std::string_view bytes, pugi::xml_document& document, XmlFault* fault) {
  if (!WellFormed(bytes, fault)) return false;
  const pugi::xml_parse_result parsed = Parse(bytes, kValueOptions, document);
  return parsed || Refuse(fault, parsed.description(), parsed.offset);
}

}  // namespace kestrune::config
