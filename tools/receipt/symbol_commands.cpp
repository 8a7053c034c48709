#include "receipt/symbol_commands.h"

#include "escpos/command_table.h"

namespace kestrune::receipt {
namespace {

using symbols::SymbolKind;

int Arg(std::string_view bytes, size_t i) {
  return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
}

// GS k m: 0 to 6 (data to NUL) and 65 to 73 (with its length) by symbology.
std::optional<SymbolKind> BarcodeKind(int m) {
  static constexpr SymbolKind kKinds[] = {
      SymbolKind::kUpcA,    SymbolKind::kUpcE,   SymbolKind::kEan13,
      SymbolKind::kEan8,    SymbolKind::kCode39, SymbolKind::kItf,
      SymbolKind::kCodabar, SymbolKind::kCode93, SymbolKind::kCode128};
  if (m >= 0 && m <= 6) return kKinds[m];
  if (m >= 65 && m <= 73) return kKinds[m - 65];
  return std::nullopt;
}

std::optional<symbols::SymbolRequest> Barcode(std::string_view bytes,
                                              const SymbolSettings& settings) {
  int m = Arg(bytes, 2);
  std::optional<SymbolKind> kind = BarcodeKind(m);
  if (!kind) return std::nullopt;
  std::string_view data = bytes.substr(m <= 6 ? 3 : 4);
  if (m <= 6 && !data.empty() && data.back() == '\0') data.remove_suffix(1);
  symbols::SymbolRequest request{*kind, std::string(data)};
  request.module_width = settings.moduleWidth;
  request.height = settings.barHeight;
  return request;
}

// GS ( k pL pH cn fn ...: cn 49 QR code, cn 48 PDF417; fn 65 to 69 settings,
// 80 store the data, 81 print.
std::optional<symbols::SymbolRequest> TwoDimensional(std::string_view bytes, SymbolSettings* s) {
  int cn = Arg(bytes, 5), fn = Arg(bytes, 6), n = Arg(bytes, 7);
  bool qr = cn == 49;
  if (!qr && cn != 48) return std::nullopt;
  std::string data = bytes.size() > 8 ? std::string(bytes.substr(8)) : std::string();
  switch (fn) {
    case 65:
      (qr ? s->qrModel : s->pdfColumns) = n;
      break;
    case 67:
      (qr ? s->qrModule : s->pdfModule) = n;
      break;
    case 68:
      if (!qr) s->pdfRowHeight = n;
      break;
    case 69:
      if (qr)
        s->qrCorrection = n;
      else if (n == 48)
        s->pdfCorrection = Arg(bytes, 8);
      break;
    case 80:
      (qr ? s->qrData : s->pdfData) = data;
      break;
    case 81: {
      symbols::SymbolRequest request{qr ? SymbolKind::kQrCode : SymbolKind::kPdf417,
                                     qr ? s->qrData : s->pdfData};
      request.module_width = qr ? s->qrModule : s->pdfModule;
      request.height = qr ? 0 : s->pdfRowHeight;
      request.error_correction = qr ? s->qrCorrection : s->pdfCorrection;
      request.qr_model = s->qrModel;
      request.pdf417_columns = s->pdfColumns;
      return request;
    }
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

bool ApplySymbolCommand(std::string_view bytes, SymbolSettings* settings,
                        std::optional<symbols::SymbolRequest>* request) {
  std::string name = escpos::CommandName(bytes);
  int n = Arg(bytes, 2);
  request->reset();
  if (name == "GS h") {
    if (n > 0) settings->barHeight = n;
  } else if (name == "GS w") {
    if (n >= 1 && n <= 6) settings->moduleWidth = n;
  } else if (name == "GS H") {
    int position = n >= '0' ? n - '0' : n;
    if (position <= 3) settings->hri = static_cast<HriPosition>(position);
  } else if (name == "GS f") {
    settings->hriFontB = n == 1 || n == '1';
  } else if (name == "GS k") {
    *request = Barcode(bytes, *settings);
  } else if (name == "GS ( k") {
    *request = TwoDimensional(bytes, settings);
  } else {
    return false;
  }
  return true;
}

}  // namespace kestrune::receipt
