#include "receipt/canvas.h"

#include <algorithm>
#include <cstring>

namespace kestrune::receipt {

const std::array<Rgb, kInkCount>& Palette() {
  static constexpr std::array<Rgb, kInkCount> kPalette = {{
      {208, 208, 204},  // background
      {255, 255, 255},  // paper
      {0, 0, 0},        // print
      {0, 92, 184},     // drawer
      {200, 0, 120},    // unknown
      {255, 255, 255},  // label
      {80, 80, 80},     // note
  }};
  return kPalette;
}

Canvas::Canvas(unsigned width, unsigned height, Ink fill)
    : width_(width), height_(height), pixels_(size_t{width} * height, static_cast<uint8_t>(fill)) {}

void Canvas::fill(int x, int y, int width, int height, Ink ink) {
  int left = std::max(x, 0);
  int top = std::max(y, 0);
  int right = std::min<int>(x + width, static_cast<int>(width_));
  int bottom = std::min<int>(y + height, static_cast<int>(height_));
  if (left >= right) return;
  for (int row = top; row < bottom; ++row) {
    std::memset(&pixels_[size_t(row) * width_ + left], static_cast<uint8_t>(ink),
                size_t(right - left));
  }
}

void Canvas::stamp(const Mask& mask, int x, int y, unsigned scaleX, unsigned scaleY, Ink ink) {
  for (unsigned my = 0; my < mask.height; ++my) {
    int row = y + static_cast<int>(my * scaleY);
    // Runs of dots become one fill each.
    for (unsigned mx = 0; mx < mask.width;) {
      if (!mask.at(mx, my)) {
        ++mx;
        continue;
      }
      unsigned end = mx;
      while (end < mask.width && mask.at(end, my)) ++end;
      fill(x + static_cast<int>(mx * scaleX), row, static_cast<int>((end - mx) * scaleX),
           static_cast<int>(scaleY), ink);
      mx = end;
    }
  }
}

}  // namespace kestrune::receipt
