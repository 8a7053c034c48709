#pragma once
// A picture of a few inks, one byte a pixel (an index into the palette), as
// the PNG is written: a receipt has no more colours than these.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrune::receipt {

enum class Ink : uint8_t {
  kBackground,  // around the paper
  kPaper,
  kPrint,    // the printer's dots
  kDrawer,   // the drawer pulse marker
  kUnknown,  // markers and list of bytes the renderer does not know
  kLabel,    // text on a marker
  kNote,     // notes beside the paper
};
constexpr unsigned kInkCount = 7;

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
const std::array<Rgb, kInkCount>& Palette();

// A character or mark in one ink: width x height, one byte a dot, 1 inks.
struct Mask {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<uint8_t> dots;
  bool at(unsigned x, unsigned y) const { return dots[size_t{y} * width + x] != 0; }
};

class Canvas {
 public:
  Canvas(unsigned width, unsigned height, Ink fill);

  unsigned width() const { return width_; }
  unsigned height() const { return height_; }
  const uint8_t* row(unsigned y) const { return &pixels_[size_t{y} * width_]; }
  Ink at(unsigned x, unsigned y) const { return static_cast<Ink>(pixels_[size_t{y} * width_ + x]); }

  // Everything outside the canvas is left out.
  void fill(int x, int y, int width, int height, Ink ink);
  // Each dot of the mask as a scaleX x scaleY block, as a printer enlarges
  // its characters.
  void stamp(const Mask& mask, int x, int y, unsigned scaleX, unsigned scaleY, Ink ink);

 private:
  unsigned width_;
  unsigned height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace kestrune::receipt
