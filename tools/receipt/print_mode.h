#pragma once
// The print mode and line layout a printer keeps between commands, and the
// commands that set them: ESC ! and GS ! (the last of the two sets the size),
// ESC E, ESC G, ESC -, GS B, ESC M, ESC SP, ESC 2, ESC 3, ESC a, GS L, GS W,
// ESC D. ESC @ brings all of it back to the defaults.
#include <string_view>
#include <vector>

namespace kestrune::receipt {

enum class Justification { kLeft, kCentre, kRight };

struct PrintMode {
  unsigned widthFactor = 1;
  unsigned heightFactor = 1;
  bool fontB = false;
  bool emphasis = false;  // ESC E, ESC ! bit 3
  bool doubleStrike = false;
  bool reverse = false;
  unsigned underline = 0;  // dots: 0, 1 or 2
  int characterSpacing = 0;
  int lineSpacing = -1;  // dots; -1: the default spacing
  Justification justification = Justification::kLeft;
  int leftMargin = 0;                             // from the print area's left edge
  int printWidth = -1;                            // -1: the whole print area
  std::vector<int> tabStops = DefaultTabStops();  // in columns

  static std::vector<int> DefaultTabStops();
};

// Applies a command of those above (its bytes, whole) to the mode; false for
// any other command. `atLineStart`: the line being built is empty, where
// alone ESC a, GS L and GS W take effect.
bool ApplySetting(std::string_view bytes, bool atLineStart, PrintMode* mode);

}  // namespace kestrune::receipt
