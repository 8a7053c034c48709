#include "receipt/paper_geometry.h"

namespace kestrune::receipt {
namespace {

constexpr unsigned kDots80 = 576;
constexpr unsigned kDots58 = 384;
// Characters twice as high as wide, as font A (12 x 24) is.
constexpr unsigned kHeightPerWidth = 2;

unsigned Columns(std::string_view model, bool narrow) {
  if (model == "KC1" || model == "KC2") return narrow ? 32 : 42;
  if (model == "KB1") return 42;
  if (model == "KA1" || model == "KA2" || model == "KD1") return 32;
  return narrow ? 32 : 48;
}

}  // namespace

PaperGeometry GeometryFor(std::string_view model, unsigned millimetres) {
  bool narrow = millimetres == 58;
  PaperGeometry geometry;
  geometry.millimetres = narrow ? 58 : 80;
  geometry.dots = narrow ? kDots58 : kDots80;
  geometry.columns = Columns(model, narrow);
  geometry.cellWidth = geometry.dots / geometry.columns;
  geometry.cellHeight = geometry.cellWidth * kHeightPerWidth;
  return geometry;
}

}  // namespace kestrune::receipt
