#pragma once
// Characters of a monospace font as a printer's dot cells: each character
// rendered once, without grey levels, into a cell of the grid's size.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "receipt/canvas.h"

namespace kestrune::receipt {

class Font {
 public:
  // Nullptr with *error when FreeType cannot load the file.
  static std::unique_ptr<Font> Open(const std::string& path, std::string* error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The character in a cell of width x height dots, as large as fits,
  // centred across and on a common baseline.
  Mask render(char32_t character, unsigned width, unsigned height);

 private:
  struct Library;
  Font() = default;
  std::unique_ptr<Library> library_;
};

// The cells of one size, made as they are first used.
class Glyphs {
 public:
  Glyphs(Font& font, unsigned width, unsigned height);
  const Mask& character(char32_t character);
  unsigned width() const { return width_; }
  unsigned height() const { return height_; }

 private:
  Font& font_;
  unsigned width_;
  unsigned height_;
  std::map<char32_t, std::unique_ptr<Mask>> cells_;
};

// Glyphs of every cell size asked for, so that a renderer makes each only once.
class GlyphCache {
 public:
  explicit GlyphCache(std::unique_ptr<Font> font) : font_(std::move(font)) {}
  Glyphs& of(unsigned width, unsigned height);

 private:
  std::unique_ptr<Font> font_;
  std::map<std::pair<unsigned, unsigned>, std::unique_ptr<Glyphs>> sizes_;
};

}  // namespace kestrune::receipt
