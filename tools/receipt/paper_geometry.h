#pragma once
// How a terminal's printer lays out a line: dots across the paper and the
// character grid of the model.
#include <string_view>

namespace kestrune::receipt {

struct PaperGeometry {
  unsigned millimetres = 80;
  unsigned dots = 576;      // dots a line: 576 on 80 mm paper, 384 on 58 mm
  unsigned columns = 48;    // characters a line at size 1
  unsigned cellWidth = 12;  // dots of one character at size 1
  unsigned cellHeight = 24;
};

// The grid is the one the library centres text on: KC1 and KC2 32 columns on
// 58 mm paper and 42 on 80 mm, KB1 42, KA1, KA2 and KD1 32; other models have
// no centring width and print the usual 12 x 24 font, 48 columns on 80 mm and
// 32 on 58 mm. Any width other than 58 is taken as 80 mm.
PaperGeometry GeometryFor(std::string_view model, unsigned millimetres);

}  // namespace kestrune::receipt
