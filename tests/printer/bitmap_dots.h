#pragma once
// Printed pictures as rows of dots: what bitmap_images.py expects of a
// picture, and what the printer decoded from the raster images it received.
#include <filesystem>
#include <string>
#include <vector>

namespace kestrune::testing {

// Rows of dots, top row first: '1' a dot, '0' none.
using Dots = std::vector<std::string>;

// What bitmap_images.py in `folder` says the picture `name` prints as.
Dots DotsFile(const std::filesystem::path& folder, const std::string& name);
// The dots of every raster image in the bytes a printer received.
Dots RasterDots(const std::string& received);
// How many dots of `printed` differ from `expected`; every dot of a row that
// is missing or of another length counts.
long DifferingDots(const Dots& expected, const Dots& printed);

}  // namespace kestrune::testing
