#pragma once
// Checks the entity and character references of raw (unexpanded) XML text.
// The parser keeps a stray "&" or an unknown "&name;" as plain text, which XML
// does not allow; a document holding one is treated as broken.
#include <string_view>

namespace kestrune::config {

// True when every "&" starts one of the five predefined entity references or a
// character reference to a character that XML allows.
bool ReferencesWellFormed(std::string_view raw);

}  // namespace kestrune::config
