#pragma once
// The parser stops at a zero character, lets control characters, malformed
// UTF-8, lone surrogates and the non-characters U+FFFE and U+FFFF through, and
// takes UTF-16 without a byte-order mark. XML 1.0 allows none of these, so a
// file holding one (a zero-padded file after a power cut, a file saved in the
// wrong encoding) is treated as broken.
#include <pugixml.hpp>
#include <string_view>

namespace kestrune::config {

// True when the file's bytes, read in the encoding the parser found, are a
// sequence of XML characters, and a UTF-16 or UTF-32 file starts with its
// byte-order mark.
bool CharactersAllowed(std::string_view bytes, pugi::xml_encoding encoding);

}  // namespace kestrune::config
