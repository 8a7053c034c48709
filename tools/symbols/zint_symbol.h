#pragma once
// libzint's symbol, owned: the encoder's settings in, the modules out.
#include <zint.h>

#include <memory>
#include <string>

namespace kestrune::symbols {

struct ZintDelete {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using ZintSymbol = std::unique_ptr<zint_symbol, ZintDelete>;

// A symbol of libzint's symbology with its settings at their defaults; null
// when libzint could not allocate one.
ZintSymbol NewZintSymbol(int symbology);

// Encodes data as the bytes they are; false with libzint's message in *why
// when the symbology cannot carry them (a warning still encodes).
bool EncodeBytes(zint_symbol* symbol, const std::string& data, std::string* why);

// Whether the module at (row, column) is dark.
inline bool ModuleIsDark(const zint_symbol& symbol, int row, int column) {
  return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

}  // namespace kestrune::symbols
