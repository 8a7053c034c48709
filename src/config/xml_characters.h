#pragma once
// The parser stops at a zero character and lets other control characters
// through; XML allows neither, so a file holding one (a zero-padded file after
// a power cut, say) is treated as broken.
#include <pugixml.hpp>
#include <string_view>

namespace kestrune::config {

// True when the file's characters, read in the encoding the parser found, hold
// no control character other than tab, line feed and carriage return.
bool CharactersAllowed(std::string_view bytes, pugi::xml_encoding encoding);

}  // namespace kestrune::config
