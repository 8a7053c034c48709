#include "escpos/command.h"

#include <cstddef>

#include "escpos/overloaded.h"

namespace kestrune::escpos {

bool RasterImage::dot(unsigned x, unsigned y) const {
  if (x >= widthBytes * 8u || y >= heightDots) return false;
  size_t index = size_t{y} * widthBytes + x / 8;
  if (index >= bits.size()) return false;
  return (static_cast<unsigned char>(bits[index]) >> (7 - x % 8)) & 1;
}

std::string_view KindName(const Command& command) {
  return std::visit(Overloaded{
                        [](const Initialize&) { return "init"; },
                        [](const CharacterSize&) { return "size"; },
                        [](const Text&) { return "text"; },
                        [](const LineFeed&) { return "lf"; },
                        [](const CarriageReturn&) { return "cr"; },
                        [](const Cut&) { return "cut"; },
                        [](const DrawerPulse&) { return "pulse"; },
                        [](const PaperWidth&) { return "width"; },
                        [](const CodeTable&) { return "table"; },
                        [](const StatusRequest&) { return "status"; },
                        [](const RasterImage&) { return "raster"; },
                        [](const Known&) { return "known"; },
                        [](const Unknown&) { return "unknown"; },
                    },
                    command);
}

}  // namespace kestrune::escpos
