#pragma once
// The barcode and 2-D code commands as a printer keeps them: GS h, GS w, GS H
// and GS f set how barcodes print, GS ( k stores a QR code's or a PDF417's
// settings and data; GS k and the print function of GS ( k ask for a symbol.
#include <optional>
#include <string>
#include <string_view>

#include "symbols/symbols.h"

namespace kestrune::receipt {

enum class HriPosition { kNone, kAbove, kBelow, kBoth };

struct SymbolSettings {
  int barHeight = 162;  // GS h
  int moduleWidth = 3;  // GS w
  HriPosition hri = HriPosition::kNone;
  bool hriFontB = false;
  // GS ( k, QR code (cn 49) and PDF417 (cn 48).
  int qrModel = 50, qrModule = 3, qrCorrection = 48;
  std::string qrData;
  int pdfColumns = 0, pdfModule = 3, pdfRowHeight = 3, pdfCorrection = 49;
  std::string pdfData;
};

// What a command of those above does: true when it was one (settings taken,
// or a symbol asked for in *request); false for any other command.
bool ApplySymbolCommand(std::string_view bytes, SymbolSettings* settings,
                        std::optional<symbols::SymbolRequest>* request);

}  // namespace kestrune::receipt
