#pragma once
// Where a printer puts what a stream asks for, in dots from the top of the
// first piece of paper and from the left edge of the print area: characters,
// images, marks beside the paper and the pieces the cuts make. The renderer
// draws it.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "escpos/code_pages.h"
#include "escpos/command.h"
#include "receipt/paper_geometry.h"

namespace kestrune::receipt {

struct PlacedCharacter {
  int x = 0;
  int y = 0;
  char32_t character = 0;  // what the byte prints in the table it came in
  unsigned widthFactor = 1;
  unsigned heightFactor = 1;
  unsigned cellWidth = 12;  // the font's cell (font A or B), before the factors
  unsigned cellHeight = 24;
  int advance = 12;        // dots to the next character, its spacing included
  bool bold = false;       // emphasis or double-strike: printed twice, a dot apart
  unsigned underline = 0;  // dots
  bool reverse = false;    // white on black
};

struct PlacedImage {
  int x = 0;
  int y = 0;
  const escpos::RasterImage* image = nullptr;  // in the commands laid out
  unsigned scaleX = 1;
  unsigned scaleY = 1;
};

enum class MarkKind { kDrawer, kUnknown };

// A marker at the line where something that prints nothing arrived.
struct Mark {
  MarkKind kind = MarkKind::kDrawer;
  int x = 0;  // where on the line (unknown bytes)
  int y = 0;
  int height = 0;
  std::string label;
};

// A piece of paper between two cuts, or after the last one.
struct Piece {
  int top = 0;
  int bottom = 0;
  std::optional<escpos::CutForm> cut;  // how it ends; none: still in the printer
};

// Moved, never copied: its images point into its own column pictures, which
// a move keeps where they are and a copy would not.
struct Layout {
  Layout() = default;
  Layout(Layout&&) = default;
  Layout& operator=(Layout&&) = default;
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  PaperGeometry geometry;
  std::vector<PlacedCharacter> characters;
  std::vector<PlacedImage> images;
  std::vector<Mark> marks;
  std::vector<Piece> pieces;
  std::vector<std::string> unknown;                // the notes: what was not drawn, in order
  std::deque<escpos::RasterImage> columnPictures;  // ESC * pictures and symbols, as raster rows
  // The receipt as text, a line each: the printed lines in Unicode (UTF-8),
  // "[EAN-13 5901234123457]", "[picture 240x96]", "[cut]", "[drawer pin 2]".
  std::vector<std::string> transcript;
  int height = 0;
};

// The layout of the commands on paper of that geometry, for a printer that
// is in that character table when they begin (ESC t selects another, ESC @
// brings it back). The layout points into the commands' images, so it lives
// no longer than they do.
Layout LayOut(const std::vector<escpos::Command>& commands, const PaperGeometry& geometry,
              escpos::CodePage table = escpos::CodePage::kPc437);

// The transcript's text: its lines, each ended by a line end.
std::string TranscriptText(const Layout& layout);
// Where the transcript of a picture goes: OUT.png gives OUT.txt.
std::string TranscriptPath(const std::string& picturePath);

// The name of the number-th unknown command ("?3") and the gap after it.
std::string Numbered(size_t number, const char* gap);

// The paper width the commands end with (their last width command), else current.
unsigned PaperWidthAfter(const std::vector<escpos::Command>& commands, unsigned current);

// The table a printer whose own table is `own` is in after the commands, when
// it was in `current` before them.
escpos::CodePage TableAfter(const std::vector<escpos::Command>& commands, escpos::CodePage own,
                            escpos::CodePage current);

}  // namespace kestrune::receipt
