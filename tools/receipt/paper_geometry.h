#pragma once
// Where a terminal's printer prints on its paper, in dots (8 a millimetre):
// the paper, the print area on it and the character grid of the model.
#include <string_view>

namespace kestrune::receipt {

struct PaperGeometry {
  unsigned millimetres = 80;
  unsigned paperDots = 640;  // the paper from edge to edge
  unsigned printLeft = 32;   // from the paper's left edge to the print area
  unsigned printDots = 576;  // the print area: `columns` cells of font A
  unsigned columns = 48;     // characters a line at size 1
  unsigned cellWidth = 12;   // font A, 12 x 24 dots
  unsigned cellHeight = 24;
};

// The print head spans 576 dots (72 mm) in the middle of 80 mm paper and 384
// dots (48 mm) in the middle of 58 mm paper. Its characters are font A cells;
// the print area holds as many of them as the library centres text on: KC1
// and KC2 32 columns on 58 mm paper and 42 on 80 mm, KB1 42 (the 32 of the
// head on 58 mm paper), KA1, KA2 and KD1 32; other models have no centring width and use the whole
// head, 48 columns on 80 mm and 32 on 58 mm. A print area narrower than the head lies in its
// middle, so a line centred on the columns is centred on the paper. Any
// width other than 58 is taken as 80 mm.
PaperGeometry GeometryFor(std::string_view model, unsigned millimetres);

}  // namespace kestrune::receipt
