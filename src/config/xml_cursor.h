#pragma once
// Forward-only walk over a parsed document: a parent and a current element.
// A lookup that finds nothing leaves the cursor where it was, which is what
// makes the configuration file's element order significant.
#include <pugixml.hpp>
#include <string>

namespace kestrune::config {

class XmlCursor {
 public:
  // Starts at the document level with no current element.
  explicit XmlCursor(const pugi::xml_document& document) : parent_(document) {}

  // Makes current the first child element of the parent after the current one
  // (from the first child when there is none) named exactly `name`.
  bool Find(const char* name) { return FindElement(name); }
  // The same with any name accepted.
  bool FindAny() { return FindElement(nullptr); }
  // The current element becomes the parent; no current element then.
  void Enter();
  // Back out: the parent, when it is an element, becomes the current element.
  void Leave();
  // Character data of the current element (UTF-8), references resolved, CDATA
  // included, whitespace as written; empty when there is no current element or
  // it holds child elements.
  std::string Text() const;

 private:
  bool FindElement(const char* name);

  pugi::xml_node parent_;
  pugi::xml_node current_;
};

}  // namespace kestrune::config
