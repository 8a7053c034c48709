#pragma once
// The well-formedness gate: expat, a strict XML 1.0 parser, reads the file's
// bytes and refuses whatever XML 1.0 calls not well formed (markup, names,
// characters, references, the encoding). pugixml, which reads the values
// afterwards, is lenient by design; this verdict is the one that counts.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrune::config {

// Why a file was refused, for the trace.
struct XmlFault {
  const char* what = "";
  std::ptrdiff_t offset = -1;  // byte offset where the parser stopped; -1 when not known
};

// True when expat finds `bytes` a well-formed XML 1.0 document that declares
// no entity and refers to none but the five predefined ones. pugixml knows
// only those five, the configuration has no use for others, and so nothing is
// ever expanded from a declaration (no "billion laughs") or loaded from
// outside. `declaredEncoding` receives the declaration's encoding name, empty
// when it names none.
bool XmlWellFormed(std::string_view bytes, std::string& declaredEncoding, XmlFault* fault);

}  // namespace kestrune::config
