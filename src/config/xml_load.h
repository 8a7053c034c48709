#pragma once
// Turns the bytes of an XML file into a document, refusing what XML 1.0 calls
// not well formed. The encoding comes from a byte-order mark (UTF-8, UTF-16 in
// either byte order) or the declaration; the document's text is UTF-8.
//
// Two parsers do this. expat, strict, decides whether the file is well formed
// (xml_well_formed.h). pugixml then builds the document from the same bytes
// in the same encoding: it keeps text exactly as written, line ends included
// (which an XML parser's own character data normalises to LF), gives the
// tree that the forward cursor walks (xml_cursor.h) and writes the default
// document; it checks little by design, and is never the judge.
#include <pugixml.hpp>
#include <string_view>

#include "config/xml_well_formed.h"

namespace kestrune::config {

// False for a markup error of any kind, no element at all, or more than one
// element at the top level, UTF-16 without its byte-order mark, an encoding
// expat cannot read, and entity declarations. Text keeps its whitespace and
// line ends as written; references are resolved and CDATA sections kept.
bool LoadXmlDocument(std::string_view bytes, pugi::xml_document& document,
                     XmlFault* fault = nullptr);

}  // namespace kestrune::config
