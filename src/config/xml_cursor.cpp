#include "config/xml_cursor.h"

#include <cstring>

namespace kestrune::config {

bool XmlCursor::FindElement(const char* name) {
  pugi::xml_node node = current_ ? current_.next_sibling() : parent_.first_child();
  for (; node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;  // comments, PIs, text
    if (name == nullptr || std::strcmp(node.name(), name) == 0) {
      current_ = node;
      return true;
    }
  }
  return false;
}

void XmlCursor::Enter() {
  if (!current_) return;
  parent_ = current_;
  current_ = pugi::xml_node();
}

void XmlCursor::Leave() {
  if (parent_.type() != pugi::node_element) return;
  current_ = parent_;
  parent_ = parent_.parent();
}

std::string XmlCursor::Text() const {
  std::string text;
  for (pugi::xml_node child : current_.children()) {
    switch (child.type()) {
      case pugi::node_element:
        return {};
      case pugi::node_pcdata:
      case pugi::node_cdata:
        text += child.value();
        break;
      default:
        break;
    }
  }
  return text;
}

}  // namespace kestrune::config
