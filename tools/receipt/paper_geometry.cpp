#include "receipt/paper_geometry.h"

#include <algorithm>

namespace kestrune::receipt {
namespace {

constexpr unsigned kDotsPerMillimetre = 8;
constexpr unsigned kHead80 = 576;  // 72 mm
constexpr unsigned kHead58 = 384;  // 48 mm
constexpr unsigned kFontAWidth = 12;
constexpr unsigned kFontAHeight = 24;

// The library's centring width, or the head's cells for models without one.
unsigned Columns(std::string_view model, bool narrow, unsigned headColumns) {
  if (model == "KC1" || model == "KC2") return narrow ? 32 : 42;
  if (model == "KB1") return std::min(42u, headColumns);
  if (model == "KA1" || model == "KA2" || model == "KD1") return 32;
  return headColumns;
}

}  // namespace

PaperGeometry GeometryFor(std::string_view model, unsigned millimetres) {
  bool narrow = millimetres == 58;
  PaperGeometry geometry;
  geometry.millimetres = narrow ? 58 : 80;
  geometry.paperDots = geometry.millimetres * kDotsPerMillimetre;
  unsigned head = narrow ? kHead58 : kHead80;
  geometry.columns = Columns(model, narrow, head / kFontAWidth);
  geometry.cellWidth = kFontAWidth;
  geometry.cellHeight = kFontAHeight;
  geometry.printDots = geometry.columns * kFontAWidth;
  unsigned headLeft = (geometry.paperDots - head) / 2;
  geometry.printLeft = headLeft + (head - geometry.printDots) / 2;
  return geometry;
}

}  // namespace kestrune::receipt
