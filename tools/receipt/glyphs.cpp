#include "receipt/glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>

namespace kestrune::receipt {

struct Font::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {

// The largest pixel size whose advance and line height fit the cell.
FT_UInt FittingPixelSize(FT_Face face, unsigned width, unsigned height) {
  // 64-bit where long has 32 (armhf), so that no cell size narrows or overflows.
  std::int64_t units = face->units_per_EM;
  std::int64_t advance = std::max<std::int64_t>(face->max_advance_width, 1);
  std::int64_t lineHeight = std::max<std::int64_t>(face->ascender - face->descender, 1);
  std::int64_t byWidth = std::int64_t{width} * units / advance;
  std::int64_t byHeight = std::int64_t{height} * units / lineHeight;
  return static_cast<FT_UInt>(std::max<std::int64_t>(1, std::min(byWidth, byHeight)));
}

// Copies FreeType's one-bit bitmap into the cell at (left, top).
void CopyBitmap(const FT_Bitmap& bitmap, int left, int top, Mask* cell) {
  for (unsigned by = 0; by < bitmap.rows; ++by) {
    int y = top + static_cast<int>(by);
    if (y < 0 || y >= static_cast<int>(cell->height)) continue;
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(by) * bitmap.pitch;
    for (unsigned bx = 0; bx < bitmap.width; ++bx) {
      int x = left + static_cast<int>(bx);
      if (x < 0 || x >= static_cast<int>(cell->width)) continue;
      if ((row[bx / 8] >> (7 - bx % 8)) & 1) cell->dots[size_t(y) * cell->width + size_t(x)] = 1;
    }
  }
}

}  // namespace

std::unique_ptr<Font> Font::Open(const std::string& path, std::string* error) {
  std::unique_ptr<Font> font(new Font);
  font->library_ = std::make_unique<Library>();
  if (FT_Init_FreeType(&font->library_->library) != 0) {
    *error = "FreeType cannot start";
    return nullptr;
  }
  if (FT_New_Face(font->library_->library, path.c_str(), 0, &font->library_->face) != 0) {
    *error = "cannot load the font " + path;
    return nullptr;
  }
  return font;
}

Font::~Font() = default;

Mask Font::render(char32_t character, unsigned width, unsigned height) {
  Mask cell{width, height, std::vector<uint8_t>(size_t{width} * height, 0)};
  FT_Face face = library_->face;
  if (FT_Set_Pixel_Sizes(face, 0, FittingPixelSize(face, width, height)) != 0) return cell;
  if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) {
    return cell;
  }
  const FT_Size_Metrics& metrics = face->size->metrics;
  int ascender = static_cast<int>(metrics.ascender >> 6);
  int lineHeight = static_cast<int>((metrics.ascender - metrics.descender) >> 6);
  int advance = static_cast<int>(face->glyph->advance.x >> 6);
  int baseline = (static_cast<int>(height) - lineHeight) / 2 + ascender;
  int left = (static_cast<int>(width) - advance) / 2 + face->glyph->bitmap_left;
  CopyBitmap(face->glyph->bitmap, left, baseline - face->glyph->bitmap_top, &cell);
  return cell;
}

Glyphs::Glyphs(Font& font, unsigned width, unsigned height)
    : font_(font), width_(width), height_(height) {}

const Mask& Glyphs::character(char32_t character) {
  std::unique_ptr<Mask>& cell = cells_[character];
  if (!cell) cell = std::make_unique<Mask>(font_.render(character, width_, height_));
  return *cell;
}

Glyphs& GlyphCache::of(unsigned width, unsigned height) {
  std::unique_ptr<Glyphs>& glyphs = sizes_[{width, height}];
  if (!glyphs) glyphs = std::make_unique<Glyphs>(*font_, width, height);
  return *glyphs;
}

}  // namespace kestrune::receipt
