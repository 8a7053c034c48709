// The JPEG path of PrintBitmapFile on the caller's thread (the image
// library's share: bench/picture_blocks.h) beside the system decoder alone (libjpeg-turbo on Linux,
// GDI+ on Windows) for the same files, self-timed so that the 32-bit Windows build runs it under
// Wine. Each path run is paired with a decoder run; the ratio is the median of the pairs.
//   jpeg_path_bench DIR [seconds]   DIR holds sceneWxH.jpg (jpeg_intake_bench
//                                   makes them)
// Prints "RESULT <size> <decode ms> <path ms> <path/decode>" per size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/picture.h"
#include "picture_blocks.h"
#include "platform/image_decoder.h"

namespace kestrune::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool Measure(const std::string& size, double seconds) {
  const std::string path = "scene" + size + ".jpg";
  if (!std::filesystem::exists(path)) {
    std::fprintf(stderr, "%s is missing\n", path.c_str());
    return false;
  }
  bitmap::Picture24 picture;
  platform::JpegDecoder decoder;
  auto rows = [&](uint32_t width, uint32_t height) -> uint8_t* {
    return picture.Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height))
               ? picture.rows.data()
               : nullptr;
  };
  PictureBlocks library;
  std::vector<double> decodes, paths, ratios;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (ratios.size() < 5 || (Clock::now() < end && ratios.size() < 2000)) {
    const auto start = Clock::now();
    if (decoder.Decode(path.c_str(), rows) != platform::JpegDecode::Decoded) return false;
    const auto decoded = Clock::now();
    if (!library.FromJpeg(path.c_str())) return false;
    const auto stored = Clock::now();
    decodes.push_back(Ms(start, decoded));
    paths.push_back(Ms(decoded, stored));
    ratios.push_back(paths.back() / decodes.back());
  }
  std::printf("RESULT %s %.3f %.3f %.3f\n", size.c_str(), Median(decodes), Median(paths),
              Median(ratios));
  return true;
}

}  // namespace
}  // namespace kestrune::bench

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: jpeg_path_bench DIR [seconds]\n");
    return 2;
  }
  std::filesystem::current_path(argv[1]);
  const double seconds = argc > 2 ? std::atof(argv[2]) : 2.0;
  for (const char* size : {"576x400", "576x4000", "2048x2048"})
    if (!kestrune::bench::Measure(size, seconds)) return 1;
  return 0;
}
