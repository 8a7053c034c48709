// DrawSymbol of a build without libzint for its architecture (a cross build
// on a machine whose libzint is its own: Debian's is one architecture at a
// time). The data is still checked by the printers' rules, so that a refusal
// names the fault; good data is refused for want of the encoder.
#include "symbols/barcode_data.h"
#include "symbols/symbols.h"

namespace kestrune::symbols {

std::optional<Symbol> DrawSymbol(const SymbolRequest& request, std::string* why) {
  bool barcode = request.kind != SymbolKind::kQrCode && request.kind != SymbolKind::kPdf417;
  if (barcode && !BarcodeInput(request.kind, request.data, why)) return std::nullopt;
  if (why) *why = std::string(SymbolKindName(request.kind)) + ": no libzint in this build";
  return std::nullopt;
}

}  // namespace kestrune::symbols
