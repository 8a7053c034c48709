/*
 * Turns a request into a bitmap of printer dots or a refusal. DrawSymbol picks a path by kind;
 * each path checks its ranges, has libzint encode the data and then reads the modules back. Linear
 * symbols become a list of run widths and one row repeated down the height, matrix symbols are
 * scaled module by module. Options must be set before EncodeBytes, and modules and text read after
 * it. The libzint symbol is freed on return, so the result holds copies.
 */
#include "symbols/symbols.h"

#include <algorithm>

#include "symbols/barcode_data.h"
#include "symbols/symbol_text.h"
#include "symbols/zint_symbol.h"

namespace kestrune::symbols {
namespace {

// Returns nullopt so that a caller can refuse in one statement, whatever its optional holds.
std::nullopt_t Refuse(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return std::nullopt;
}

int ZintSymbology(SymbolKind kind) {
  switch (kind) {
    case SymbolKind::kUpcA:
      return BARCODE_UPCA;
    case SymbolKind::kUpcE:
      return BARCODE_UPCE;
    // libzint checks the check digit of a whole EAN-13 number and computes
    // it otherwise; an EAN-8 number comes without it (barcode_data.cpp).
    case SymbolKind::kEan13:
    case SymbolKind::kEan8:
      return BARCODE_EANX;
    case SymbolKind::kCode39:
      return BARCODE_CODE39;
    case SymbolKind::kItf:
      return BARCODE_C25INTER;
    case SymbolKind::kCodabar:
      return BARCODE_CODABAR;
    case SymbolKind::kCode93:
      return BARCODE_CODE93;
    case SymbolKind::kCode128:
      return BARCODE_CODE128;
    case SymbolKind::kQrCode:
      return BARCODE_QRCODE;
    case SymbolKind::kPdf417:
      return BARCODE_PDF417;
  }
  return BARCODE_CODE128;
}

// CODE39, ITF and CODABAR are drawn by printers in narrow and wide elements,
// a wide one about two and a half narrow ones; the others in modules.
bool TwoWidths(SymbolKind kind) {
  return kind == SymbolKind::kCode39 || kind == SymbolKind::kItf || kind == SymbolKind::kCodabar;
}

// The bars of a linear symbol left to right: each run's width in dots, dark
// and light in turn, dark first.
std::vector<int> BarWidths(const zint_symbol& zint, SymbolKind kind, int module_width) {
  std::vector<int> runs;
  for (int column = 0; column < zint.width; ++column) {
    bool dark = ModuleIsDark(zint, 0, column);
    // An even count means the last run was light, or that there is none yet, so a dark module
    // opens a new run; an odd count is the reverse. Modules 1101 give 2, 1, 1. Row 0 has to begin
    // dark, since a light first module would open no run for back() to count in.
    if (runs.size() % 2 == (dark ? 0u : 1u)) runs.push_back(0);
    ++runs.back();
  }
  if (!TwoWidths(kind)) {
    for (int& run : runs) run *= module_width;
    return runs;
  }
  // The full width is a safe start for the minimum, as no run is longer.
  int narrowest = zint.width;
  for (int run : runs) narrowest = std::min(narrowest, run);
  // Two and a half times the narrow width, with halves rounded up in integers: 2 gives 5, 3 gives
  // 8.
  int wide = (5 * module_width + 1) / 2;
  // Whatever ratio libzint used, each run longer than the narrowest becomes wide, so this holds
  // only for symbologies of exactly two widths.
  for (int& run : runs) run = run == narrowest ? module_width : wide;
  return runs;
}

Symbol LinearInk(const zint_symbol& zint, const SymbolRequest& request) {
  std::vector<int> runs = BarWidths(zint, request.kind, request.module_width);
  Symbol symbol;
  // Summed from the runs, because with two widths the total is not zint.width times module_width.
  for (int run : runs) symbol.width += run;
  symbol.height = request.height;
  std::vector<uint8_t> row;
  row.reserve(symbol.width);
  // Runs alternate from a dark one, so even indexes are ink.
  for (size_t i = 0; i < runs.size(); ++i) row.insert(row.end(), runs[i], i % 2 == 0 ? 1 : 0);
  symbol.ink.reserve(size_t(symbol.width) * symbol.height);
  for (int y = 0; y < symbol.height; ++y)
    symbol.ink.insert(symbol.ink.end(), row.begin(), row.end());
  return symbol;
}

// A matrix of modules, each module_width dots wide and row_dots tall.
Symbol MatrixInk(const zint_symbol& zint, int module_width, int row_dots) {
  Symbol symbol;
  symbol.width = zint.width * module_width;
  symbol.height = zint.rows * row_dots;
  symbol.ink.resize(size_t(symbol.width) * symbol.height);
  for (int y = 0; y < symbol.height; ++y) {
    uint8_t* line = &symbol.ink[size_t(y) * symbol.width];
    // Integer division maps a dot back to its module: at module_width 3, dots 0 to 2 read module 0
    // and dot 3 reads module 1.
    for (int x = 0; x < symbol.width; ++x)
      line[x] = ModuleIsDark(zint, y / row_dots, x / module_width);
  }
  return symbol;
}

std::optional<Symbol> DrawBarcode(const SymbolRequest& request, std::string* why) {
  if (request.module_width < 1 || request.module_width > 16)
    return Refuse(why, "module width " + std::to_string(request.module_width) + " out of 1-16");
  if (request.height < 1 || request.height > 255)
    return Refuse(why, "bar height " + std::to_string(request.height) + " out of 1-255");
  // BarcodeInput fills in why itself, so its refusal is passed on unchanged.
  auto input = BarcodeInput(request.kind, request.data, why);
  if (!input) return std::nullopt;
  ZintSymbol zint = NewZintSymbol(ZintSymbology(request.kind));
  if (!zint) return Refuse(why, "out of memory");
  if (!EncodeBytes(zint.get(), *input, why)) return std::nullopt;
  Symbol symbol = LinearInk(*zint, request);
  // Takes the checked input rather than request.data, so that a CODE128 line shows the characters
  // and not the code-set prefixes.
  symbol.hri = HumanReadable(request.kind, *input, reinterpret_cast<const char*>(zint->text));
  symbol.transcript = std::string(SymbolKindName(request.kind)) + " " + symbol.hri;
  return symbol;
}

std::optional<Symbol> DrawQrCode(const SymbolRequest& request, std::string* why) {
  if (request.module_width < 1 || request.module_width > 16)
    return Refuse(why, "QR module size " + std::to_string(request.module_width) + " out of 1-16");
  if (request.error_correction != 0 &&
      (request.error_correction < 48 || request.error_correction > 51))
    return Refuse(why, "QR error correction " + std::to_string(request.error_correction));
  if (request.qr_model < 49 || request.qr_model > 51)
    return Refuse(why, "QR model " + std::to_string(request.qr_model));
  if (request.data.empty()) return Refuse(why, "QR code without data");
  // Model 1, which no encoder of Debian's makes, is drawn as model 2; 51 is
  // the Micro QR code of the printers that have it.
  const bool micro = request.qr_model == 51;
  ZintSymbol zint = NewZintSymbol(micro ? BARCODE_MICROQR : BARCODE_QRCODE);
  if (!zint) return Refuse(why, "out of memory");
  // 0 is the printers' default, level L.
  zint->option_1 = request.error_correction == 0 ? 1 : request.error_correction - 47;
  if (!EncodeBytes(zint.get(), request.data, why)) return std::nullopt;
  Symbol symbol = MatrixInk(*zint, request.module_width, request.module_width);
  symbol.transcript = (micro ? "Micro QR " : "QR ") + TranscriptText(request.data);
  return symbol;
}

std::optional<Symbol> DrawPdf417(const SymbolRequest& request, std::string* why) {
  if (request.module_width < 1 || request.module_width > 16)
    return Refuse(why, "PDF417 module width " + std::to_string(request.module_width));
  // Height counts modules here, so the default of 162, meant for bars, is refused and a PDF417
  // request must set its own.
  if (request.height < 1 || request.height > 16)
    return Refuse(why, "PDF417 row height of " + std::to_string(request.height) + " modules");
  // Both forms meet in one level: 2 and 50 each give 2. Values between the forms, 9 to 47, stay as
  // they are and fail the check below, as does 57, which becomes 9.
  int level =
      request.error_correction >= 48 ? request.error_correction - 48 : request.error_correction;
  if (level < 0 || level > 8)
    return Refuse(why, "PDF417 error correction " + std::to_string(request.error_correction));
  if (request.pdf417_columns < 0 || request.pdf417_columns > 30)
    return Refuse(why, "PDF417 of " + std::to_string(request.pdf417_columns) + " columns");
  if (request.data.empty()) return Refuse(why, "PDF417 without data");
  ZintSymbol zint = NewZintSymbol(BARCODE_PDF417);
  if (!zint) return Refuse(why, "out of memory");
  zint->option_1 = level;
  zint->option_2 = request.pdf417_columns;
  if (!EncodeBytes(zint.get(), request.data, why)) return std::nullopt;
  // Row height is given in modules and needed in dots: width 3 and height 4 make rows 12 dots
  // tall.
  Symbol symbol = MatrixInk(*zint, request.module_width, request.module_width * request.height);
  symbol.transcript = "PDF417 " + TranscriptText(request.data);
  return symbol;
}

}  // namespace

// A new 2-D kind needs its own branch here, or it would be drawn as bars from row 0 alone.
std::optional<Symbol> DrawSymbol(const SymbolRequest& request, std::string* why) {
  if (request.kind == SymbolKind::kQrCode) return DrawQrCode(request, why);
  if (request.kind == SymbolKind::kPdf417) return DrawPdf417(request, why);
  return DrawBarcode(request, why);
}

}  // namespace kestrune::symbols
