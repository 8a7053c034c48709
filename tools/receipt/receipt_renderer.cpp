#include "receipt/receipt_renderer.h"

#include <algorithm>
#include <cstdlib>

namespace kestrune::receipt {
namespace {

constexpr unsigned kLabelWidth = 9;  // the markers' and notes' characters
constexpr unsigned kLabelHeight = 18;
constexpr int kBoxHeight = static_cast<int>(kLabelHeight) + 2;
constexpr int kBoxWidth = 168;
constexpr int kBoxGap = 2;
constexpr int kTooth = 8;    // depth of the torn edge; its teeth are twice as wide
constexpr int kBridge = 24;  // half the width a partial cut leaves uncut
constexpr int kListGap = 16;

// Where the paper's dots go in the picture, and its print area.
struct Frame {
  int left = ReceiptRenderer::kMargin;
  int top = ReceiptRenderer::kMargin;
  int dots = 0;       // the paper
  int printLeft = 0;  // the print area, from the paper's left edge
  int printDots = 0;
  int right() const { return left + dots; }
  int printX(int x) const { return left + printLeft + x; }
};

void DrawLabel(Canvas& canvas, Glyphs& glyphs, const std::string& text, int x, int y, int maxWidth,
               Ink ink) {
  size_t fits = static_cast<size_t>(std::max(0, maxWidth) / static_cast<int>(glyphs.width()));
  for (size_t i = 0; i < text.size() && i < fits; ++i) {
    canvas.stamp(glyphs.character(static_cast<unsigned char>(text[i])),
                 x + static_cast<int>(i * glyphs.width()), y, 1, 1, ink);
  }
}

// ESC m is the partial cut; GS V 1, 49 and 66 are partial too.
bool Partial(escpos::CutForm form) {
  return form == escpos::CutForm::EscM || form == escpos::CutForm::Partial ||
         form == escpos::CutForm::PartialAfterFeed;
}

const char* EdgeNote(const Piece& piece) {
  if (!piece.cut) return "not cut";
  return Partial(*piece.cut) ? "partial cut" : "cut";
}

// The paper, with the teeth of a torn edge at its foot where it was cut; a
// partial cut leaves a bridge in the middle, which holds the next piece.
void DrawPiece(Canvas& canvas, const Frame& frame, const Piece& piece, const Piece* next) {
  int top = frame.top + piece.top;
  int bottom = frame.top + piece.bottom;
  canvas.fill(frame.left, top, frame.dots, bottom - top, Ink::kPaper);
  if (!piece.cut) return;
  bool partial = Partial(*piece.cut);
  if (partial && next != nullptr) {
    canvas.fill(frame.left + frame.dots / 2 - kBridge, bottom, 2 * kBridge,
                next->top - piece.bottom, Ink::kPaper);
  }
  for (int x = 0; x < frame.dots; ++x) {
    if (partial && std::abs(x - frame.dots / 2) < kBridge) continue;
    int phase = x % (2 * kTooth);
    int depth = phase < kTooth ? phase : 2 * kTooth - phase;
    canvas.fill(frame.left + x, bottom - depth - 1, 1, depth + 1, Ink::kBackground);
  }
}

// From its place in the print area; what lies beyond the area is not printed.
void DrawImage(Canvas& canvas, const Frame& frame, const PlacedImage& placed) {
  const escpos::RasterImage& image = *placed.image;
  int room = std::max(0, frame.printDots - placed.x);
  unsigned width = std::min<unsigned>(image.widthBytes * 8u * placed.scaleX, unsigned(room));
  int top = frame.top + placed.y;
  for (unsigned y = 0; y < image.heightDots; ++y) {
    int row = top + static_cast<int>(y * placed.scaleY);
    for (unsigned x = 0; x * placed.scaleX < width; ++x) {
      if (!image.dot(x, y)) continue;
      int w = static_cast<int>(std::min(placed.scaleX, width - x * placed.scaleX));
      canvas.fill(frame.printX(placed.x + static_cast<int>(x * placed.scaleX)), row, w,
                  static_cast<int>(placed.scaleY), Ink::kPrint);
    }
  }
}

// Reverse fills the cell and prints the character white; emphasis prints it
// a second time one dot to the right; the underline runs under the whole
// cell, its spacing included.
void DrawCharacter(Canvas& canvas, Glyphs& glyphs, const Frame& frame, const PlacedCharacter& c) {
  int x = frame.printX(c.x);
  int y = frame.top + c.y;
  int height = static_cast<int>(c.cellHeight * c.heightFactor);
  Ink ink = c.reverse ? Ink::kPaper : Ink::kPrint;
  if (c.reverse) canvas.fill(x, y, c.advance, height, Ink::kPrint);
  const auto& mask = glyphs.character(c.character);
  canvas.stamp(mask, x, y, c.widthFactor, c.heightFactor, ink);
  if (c.bold) canvas.stamp(mask, x + 1, y, c.widthFactor, c.heightFactor, ink);
  if (c.underline > 0) {
    int thickness = static_cast<int>(c.underline);
    canvas.fill(x, y + height - thickness, c.advance, thickness, ink);
  }
}

// Markers go down the gutter in order; one that would cover the one before
// it is moved below it.
void DrawMarks(Canvas& canvas, Glyphs& labels, const Frame& frame, const Layout& layout) {
  int free = 0;
  int boxLeft = frame.right() + 12;
  for (const Mark& mark : layout.marks) {
    Ink ink = mark.kind == MarkKind::kDrawer ? Ink::kDrawer : Ink::kUnknown;
    int y = std::max(frame.top + mark.y, free);
    if (mark.kind == MarkKind::kUnknown) {
      int x = std::min(mark.x, frame.printDots - 2);
      canvas.fill(frame.printX(x), frame.top + mark.y, 2, mark.height, ink);
    }
    canvas.fill(frame.right(), y + kBoxHeight / 2 - 1, boxLeft - frame.right(), 2, ink);
    canvas.fill(boxLeft, y, kBoxWidth, kBoxHeight, ink);
    DrawLabel(canvas, labels, mark.label, boxLeft + 4, y + 1, kBoxWidth - 8, Ink::kLabel);
    free = y + kBoxHeight + kBoxGap;
  }
}

void DrawUnknownList(Canvas& canvas, Glyphs& labels, const Layout& layout, int top) {
  int width = static_cast<int>(canvas.width()) - 2 * ReceiptRenderer::kMargin;
  DrawLabel(canvas, labels, "not drawn:", ReceiptRenderer::kMargin, top, width, Ink::kUnknown);
  for (size_t i = 0; i < layout.unknown.size(); ++i) {
    std::string line = Numbered(i + 1, "  ") + layout.unknown[i];
    DrawLabel(canvas, labels, line, ReceiptRenderer::kMargin,
              top + static_cast<int>((i + 1) * kLabelHeight), width, Ink::kUnknown);
  }
}

unsigned PictureHeight(const Layout& layout) {
  unsigned height = ReceiptRenderer::kMargin * 2u + static_cast<unsigned>(layout.height);
  if (!layout.unknown.empty()) height += kListGap + (layout.unknown.size() + 1) * kLabelHeight;
  return std::min(height, ReceiptRenderer::kMaxHeight);
}

}  // namespace

std::string DefaultFontPath() {
  return KESTRUNE_RECEIPT_FONT;
}

std::unique_ptr<ReceiptRenderer> ReceiptRenderer::Open(const std::string& fontPath,
                                                       std::string* error) {
  std::unique_ptr<Font> font = Font::Open(fontPath, error);
  if (!font) return nullptr;
  return std::unique_ptr<ReceiptRenderer>(new ReceiptRenderer(std::move(font)));
}

Canvas ReceiptRenderer::render(const std::vector<escpos::Command>& commands,
                               const PaperGeometry& geometry, escpos::CodePage table) {
  return render(LayOut(commands, geometry, table));
}

Canvas ReceiptRenderer::render(const Layout& layout) {
  Frame frame;
  frame.dots = static_cast<int>(layout.geometry.paperDots);
  frame.printLeft = static_cast<int>(layout.geometry.printLeft);
  frame.printDots = static_cast<int>(layout.geometry.printDots);
  Canvas canvas(static_cast<unsigned>(frame.right() + kGutter), PictureHeight(layout),
                Ink::kBackground);
  Glyphs& labels = glyphs_.of(kLabelWidth, kLabelHeight);
  for (size_t i = 0; i < layout.pieces.size(); ++i) {
    const Piece& piece = layout.pieces[i];
    DrawPiece(canvas, frame, piece, i + 1 < layout.pieces.size() ? &layout.pieces[i + 1] : nullptr);
    DrawLabel(canvas, labels, EdgeNote(piece), frame.right() + 12,
              frame.top + piece.bottom - static_cast<int>(kLabelHeight), kGutter - 16, Ink::kNote);
  }
  for (const PlacedCharacter& c : layout.characters)
    DrawCharacter(canvas, glyphs_.of(c.cellWidth, c.cellHeight), frame, c);
  for (const PlacedImage& image : layout.images) DrawImage(canvas, frame, image);
  DrawMarks(canvas, labels, frame, layout);
  if (!layout.unknown.empty()) {
    DrawUnknownList(canvas, labels, layout, frame.top + layout.height + kListGap);
  }
  return canvas;
}

}  // namespace kestrune::receipt
