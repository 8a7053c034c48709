#pragma once
// PNG files through libpng: a canvas written with its palette, and any PNG
// (a golden picture, a browser's screenshot) read back as RGB pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "receipt/canvas.h"

namespace kestrune::receipt {

struct RgbImage {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<uint8_t> pixels;  // rows top first, three bytes a pixel
  Rgb at(unsigned x, unsigned y) const {
    const uint8_t* p = &pixels[(size_t{y} * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

// False with *error when the file cannot be written.
bool WritePng(const Canvas& canvas, const std::string& path, std::string* error);
// False with *error when the file cannot be read or is no PNG.
bool ReadPng(const std::string& path, RgbImage* image, std::string* error);
// The canvas's pixels in the palette's colours.
RgbImage ToRgb(const Canvas& canvas);

}  // namespace kestrune::receipt
