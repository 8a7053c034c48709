#include "config/xml_well_formed.h"

#include <expat.h>

#include <algorithm>
#include <memory>

namespace kestrune::config {
namespace {

// XML_Parse takes an int length: a longer file goes in pieces.
constexpr std::size_t kPiece = std::size_t{1} << 24;

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using Parser = std::unique_ptr<XML_ParserStruct, ParserFree>;

// What the handlers share: the parser, to stop it, and what they found.
struct Findings {
  XML_Parser parser;
  std::string& declaredEncoding;
  const char* refusal = nullptr;
};

void Refuse(void* data, const char* why) {
  Findings& findings = *static_cast<Findings*>(data);
  if (findings.refusal == nullptr) findings.refusal = why;
  XML_StopParser(findings.parser, XML_FALSE);
}

void XMLCALL OnXmlDeclaration(void* data, const XML_Char*, const XML_Char* encoding, int) {
  if (encoding != nullptr) static_cast<Findings*>(data)->declaredEncoding = encoding;
}

void XMLCALL OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
  Refuse(data, "an entity declaration");
}

// A reference that expat lets through because a document type it does not
// read might declare it.
void XMLCALL OnSkippedEntity(void* data, const XML_Char*, int) {
  Refuse(data, "a reference to an entity that is not declared");
}

Parser GateParser(Findings& findings) {
  Parser parser(XML_ParserCreate(nullptr));  // the encoding from the mark or the declaration
  if (!parser) return parser;
  findings.parser = parser.get();
  XML_SetUserData(parser.get(), &findings);
  XML_SetXmlDeclHandler(parser.get(), OnXmlDeclaration);
  XML_SetEntityDeclHandler(parser.get(), OnEntityDeclaration);
  XML_SetSkippedEntityHandler(parser.get(), OnSkippedEntity);
  // No external document type or entity is read: no handler loads one.
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  return parser;
}

bool ParseWhole(XML_Parser parser, std::string_view bytes) {
  for (;;) {
    const std::size_t piece = std::min(bytes.size(), kPiece);
    const bool last = piece == bytes.size();
    if (XML_Parse(parser, bytes.data(), static_cast<int>(piece), last) != XML_STATUS_OK)
      return false;
    if (last) return true;
    bytes.remove_prefix(piece);
  }
}

}  // namespace

bool XmlWellFormed(std::string_view bytes, std::string& declaredEncoding, XmlFault* fault) {
  declaredEncoding.clear();
  Findings findings{nullptr, declaredEncoding};
  const Parser parser = GateParser(findings);
  if (!parser) {
    if (fault != nullptr) *fault = XmlFault{"no memory for the XML parser", -1};
    return false;
  }
  if (ParseWhole(parser.get(), bytes)) return true;
  if (fault != nullptr) {
    const char* what = findings.refusal;
    if (what == nullptr) what = XML_ErrorString(XML_GetErrorCode(parser.get()));
    if (what == nullptr) what = "not well formed";
    *fault = XmlFault{what, static_cast<std::ptrdiff_t>(XML_GetCurrentByteIndex(parser.get()))};
  }
  return false;
}

}  // namespace kestrune::config
