#pragma once
// Barcodes and 2-D codes as a receipt printer draws them for GS k and GS ( k:
// the data checked by the printer's own rules, the symbol encoded by libzint
// and laid out in printer dots. A symbol has no quiet zone of its own: the
// paper around it is white.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::symbols {

enum class SymbolKind {
  kUpcA,
  kUpcE,
  kEan13,
  kEan8,
  kCode39,
  kItf,
  kCodabar,
  kCode93,
  kCode128,
  kQrCode,
  kPdf417
};

struct SymbolRequest {
  SymbolKind kind;
  std::string data;          // the bytes the command carried (CODE128 with its "{A"/"{B"/"{C"
                             // code-set prefixes as GS k sends them)
  int module_width = 3;      // GS w n: dots of the narrowest bar; QR and PDF417: dots per module
  int height = 162;          // GS h n: bar height in dots; PDF417: row height in modules
  int error_correction = 0;  // QR: 48..51 as GS ( k sends L, M, Q, H; PDF417: level 0..8 (48..56)
  int qr_model = 50;         // QR model as GS ( k sends it (49 model 1, 50 model 2; 51 Micro QR;
                             // model 1 is drawn as model 2)
  int pdf417_columns = 0;    // 0: automatic
};

struct Symbol {
  int width = 0, height = 0;  // in printer dots
  std::vector<uint8_t> ink;   // width * height, row by row, 1 where the printer puts ink
  std::string hri;            // the human-readable text a printer prints beside a barcode (with
                              // the check digit it adds)
  std::string transcript;     // how the receipt's transcript names it: "EAN-13 5901234123457",
                              // "QR https://..."
};

// None, with *why, when the data is not what the symbology carries (a printer
// prints nothing then). why may be null.
std::optional<Symbol> DrawSymbol(const SymbolRequest& request, std::string* why);

// "EAN-13", "CODE128", "QR", ...: the symbology's name in transcripts.
const char* SymbolKindName(SymbolKind kind);

}  // namespace kestrune::symbols
