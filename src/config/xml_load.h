#pragma once
// Turns the bytes of an XML file into a document, refusing what XML 1.0 calls
// not well formed. The encoding comes from a byte-order mark (UTF-8, UTF-16 in
// either byte order) or the declaration; the document's text is UTF-8.
#include <cstddef>
#include <pugixml.hpp>
#include <string_view>

namespace kestrune::config {

// Why a file was refused, for the trace.
struct XmlFault {
  const char* what = "";
  std::ptrdiff_t offset = -1;  // byte offset where the parser stopped; -1 when not known
};

// False for a markup error of any kind, no element at all, or more than one
// element at the top level. Text keeps its whitespace and line ends as written;
// references are resolved and CDATA sections kept.
bool LoadXmlDocument(std::string_view bytes, pugi::xml_document& document,
                     XmlFault* fault = nullptr);

}  // namespace kestrune::config
