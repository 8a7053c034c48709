#include "bitmap_dots.h"

#include <algorithm>
#include <fstream>

#include "escpos/decoder.h"

namespace kestrune::testing {

Dots DotsFile(const std::filesystem::path& folder, const std::string& name) {
  std::ifstream in(folder / (name + ".dots"));
  Dots rows;
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

Dots RasterDots(const std::string& received) {
  Dots rows;
  for (const escpos::Command& command : escpos::DecodeAll(received)) {
    const auto* image = std::get_if<escpos::RasterImage>(&command);
    if (image == nullptr) continue;
    for (unsigned y = 0; y < image->heightDots; ++y) {
      std::string row;
      for (unsigned x = 0; x < image->widthBytes * 8u; ++x) row += image->dot(x, y) ? '1' : '0';
      rows.push_back(row);
    }
  }
  return rows;
}

long DifferingDots(const Dots& expected, const Dots& printed) {
  long differing = 0;
  for (std::size_t y = 0; y < std::max(expected.size(), printed.size()); ++y) {
    const std::string& want = y < expected.size() ? expected[y] : std::string();
    const std::string& got = y < printed.size() ? printed[y] : std::string();
    if (want.size() != got.size()) {
      differing += static_cast<long>(std::max(want.size(), got.size()));
      continue;
    }
    for (std::size_t x = 0; x < want.size(); ++x) differing += want[x] != got[x];
  }
  return differing;
}

}  // namespace kestrune::testing
