#pragma once
// The texts that go with a symbol: the human-readable line under a barcode and
// the payload as the receipt's transcript shows it.
#include <string>

#include "symbols/symbols.h"

namespace kestrune::symbols {

// What a printer prints as a barcode's human-readable line: the digits with
// the check digit it added (libzint's text of the symbol), CODE39 between its
// '*' start and stop, the other symbologies' characters as the data gives them
// with control characters as spaces.
std::string HumanReadable(SymbolKind kind, const std::string& characters,
                          const std::string& zint_text);

// The bytes as text: UTF-8 as it stands, and a control character or a byte of
// no UTF-8 character as \xNN.
std::string TranscriptText(const std::string& bytes);

}  // namespace kestrune::symbols
