#pragma once
// The picture of a receipt: the paper as the printer prints it, torn where it
// was cut, with markers beside it for the drawer pulse and for bytes the
// renderer does not know, and the list of those bytes under the paper.
#include <memory>
#include <string>
#include <vector>

#include "escpos/command.h"
#include "receipt/canvas.h"
#include "receipt/glyphs.h"
#include "receipt/receipt_layout.h"

namespace kestrune::receipt {

// The font of the pictures: DejaVu Sans Mono from Debian's fonts-dejavu-core.
std::string DefaultFontPath();

class ReceiptRenderer {
 public:
  // Nullptr with *error when the font cannot be loaded.
  static std::unique_ptr<ReceiptRenderer> Open(const std::string& fontPath, std::string* error);

  // The same commands, geometry and table give the same picture, pixel for
  // pixel; the table is the one the printer is in when the commands begin.
  Canvas render(const std::vector<escpos::Command>& commands, const PaperGeometry& geometry,
                escpos::CodePage table = escpos::CodePage::kPc437);
  Canvas render(const Layout& layout);

  // The picture has this much room around the paper, and beside it for the markers.
  static constexpr int kMargin = 16;
  static constexpr int kGutter = 192;
  // Taller receipts are cut off at this height.
  static constexpr unsigned kMaxHeight = 60000;

 private:
  explicit ReceiptRenderer(std::unique_ptr<Font> font) : glyphs_(std::move(font)) {}
  GlyphCache glyphs_;
};

}  // namespace kestrune::receipt
