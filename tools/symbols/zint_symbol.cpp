/*
 * Creates libzint symbols and encodes bytes into them, turning libzint's result codes into true or
 * false.
 */
#include "symbols/zint_symbol.h"

namespace kestrune::symbols {

ZintSymbol NewZintSymbol(int symbology) {
  ZintSymbol symbol(ZBarcode_Create());
  if (symbol) {
    symbol->symbology = symbology;
    symbol->input_mode = DATA_MODE;
  }
  return symbol;
}

bool EncodeBytes(zint_symbol* symbol, const std::string& data, std::string* why) {
  // The length goes along explicitly, so a zero byte inside the data does not end it.
  int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                               static_cast<int>(data.size()));
  if (result < ZINT_ERROR) return true;
  if (why) *why = symbol->errtxt;
  return false;
}

}  // namespace kestrune::symbols
