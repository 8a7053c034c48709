#pragma once
// What each GS k symbology accepts, by the printers' rules: the characters and
// their counts, the check digit a printer adds or checks, CODE128's code-set
// prefixes. The result is the data as libzint takes it.
#include <optional>
#include <string>

#include "symbols/symbols.h"

namespace kestrune::symbols {

// The data to encode for a barcode of kind; none, with *why, when a printer
// would print nothing for it.
std::optional<std::string> BarcodeInput(SymbolKind kind, const std::string& data, std::string* why);

// CODE128 data with its code-set prefixes ("{A", "{B", "{C", "{S", "{{") as the
// characters the symbol carries; code set C takes one byte 0..99 for each pair
// of digits.
std::optional<std::string> Code128Characters(const std::string& data, std::string* why);

// An 11- or 12-digit UPC-A number (number system 0, with or without its check
// digit) as the UPC-E number it compresses to: 7 digits, or 8 with the check
// digit given; none when it has no UPC-E form.
std::optional<std::string> UpcEFromUpcA(const std::string& digits);

}  // namespace kestrune::symbols
