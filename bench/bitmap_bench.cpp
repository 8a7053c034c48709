// The caller's side of an image print, file to "monochrome.bmp" to GS v 0
// blocks in the bitmap ring, timed beside the plain reference of the same
// steps and a memcpy of the pixel bytes (the floor). Self-timed, so that the
// same program runs natively and as the 32-bit Windows build under Wine.
//   bitmap_bench [seconds per measurement]   the table
//   bitmap_bench --make DIR                  writes the benchmark's pictures
//   bitmap_bench --once FILE                 one print, with the growth of the
//                                            peak resident size where the
//                                            system reports it (Linux)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bitmap/bitmap_ring.h"
#include "bitmap/monochrome.h"
#include "bitmap/picture.h"
#include "bitmap/raster.h"
#include "bitmap/ring_store.h"
#include "bitmap/threshold.h"
#include "bitmap_reference.h"

namespace kestrune::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Size {
  int32_t width;
  int32_t height;
};
constexpr Size kSizes[] = {{576, 400}, {576, 4000}, {2048, 2048}};

std::string SourceName(const Size& size) {
  return "picture_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".bmp";
}

// Something like a photograph: smooth shapes with noise, so that the
// decisions do not follow a pattern a branch predictor could learn.
bool MakePicture(const Size& size, const std::string& path) {
  bitmap::Picture24 picture;
  if (!picture.Allocate(size.width, size.height)) return false;
  std::mt19937 random(42);
  for (int32_t y = 0; y < size.height; ++y) {
    uint8_t* row = picture.Row(y);
    for (int32_t x = 0; x < size.width; ++x) {
      const int base = (x * 255 / size.width + y * 255 / size.height) / 2;
      for (int c = 0; c < 3; ++c)
        row[3 * x + c] = static_cast<uint8_t>(
            std::clamp(base + static_cast<int>(random() % 97) - 48 + 20 * c, 0, 255));
    }
  }
  return bitmap::WriteBmp24(path.c_str(), picture);
}

bool LibraryPrint(const char* source) {
  const bitmap::ConvertResult result = bitmap::ConvertToMonochrome(source);
  const bool stored = result.written && bitmap::PrintRasterBitmap(result.image, 0) == 1;
  return stored;
}

// The worker's share, untimed: the ring emptied for the next round.
void EmptyRing() {
  bitmap::RollBack(0);
}

template <typename Step>
double MedianMs(double seconds, Step step) {
  std::vector<double> times;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (times.size() < 5 || (Clock::now() < end && times.size() < 2000)) {
    const auto start = Clock::now();
    step();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    EmptyRing();
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::string ReadAll(const char* path) {
  std::string bytes;
  if (FILE* file = std::fopen(path, "rb")) {
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    std::fclose(file);
  }
  return bytes;
}

// The library's file and blocks are the reference's, byte for byte.
bool SameBytes(const std::string& source) {
  std::vector<std::string> reference;
  ReferenceConvert(source.c_str(), "reference.bmp");
  if (!ReferenceEncode("reference.bmp", reference) || !LibraryPrint(source.c_str())) return false;
  bool same = ReadAll("reference.bmp") == ReadAll("monochrome.bmp") &&
              bitmap::gbmpWriteNo() == reference.size();
  for (uint32_t b = 0; same && b < reference.size(); ++b) {
    const bitmap::BitmapBlock& block = bitmap::BitmapEntry(b);
    same = reference[b] == std::string(reinterpret_cast<const char*>(block.data),
                                       static_cast<std::size_t>(block.length));
  }
  EmptyRing();
  return same;
}

// The peak resident size in KiB from /proc (Linux), or -1.
long PeakKib() {
  FILE* file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, file) != nullptr)
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
  std::fclose(file);
  return kib;
}

int Once(const char* source) {
  const long before = PeakKib();
  if (!LibraryPrint(source)) return 1;
  std::printf("PEAK %ld\n", before < 0 ? -1 : PeakKib() - before);
  return 0;
}

const char* PathName(bitmap::ThresholdPath path) {
  switch (path) {
    case bitmap::ThresholdPath::Avx2:
      return "avx2";
    case bitmap::ThresholdPath::Ssse3:
      return "ssse3";
    case bitmap::ThresholdPath::Sse2:
      return "sse2";
    default:
      return "scalar";
  }
}

int Table(double seconds) {
  std::printf("%-10s %10s %12s %12s %8s %s\n", "size", "memcpy ms", "reference ms", "library ms",
              "ratio", "path");
  for (const Size& size : kSizes) {
    const std::string source = SourceName(size);
    if (!MakePicture(size, source)) return 1;
    if (!SameBytes(source)) {
      std::printf("%dx%d: the library's bytes differ from the reference's\n", size.width,
                  size.height);
      return 1;
    }
    const std::size_t pixelBytes = std::filesystem::file_size(source) - 54;
    std::vector<char> from(pixelBytes, 1), to(pixelBytes, 2);
    const double floor =
        MedianMs(seconds, [&] { std::memcpy(to.data(), from.data(), pixelBytes); });
    const double reference = MedianMs(seconds, [&] {
      std::vector<std::string> blocks;
      ReferenceConvert(source.c_str(), "reference.bmp");
      ReferenceEncode("reference.bmp", blocks);
    });
    for (bitmap::ThresholdPath path : {bitmap::ThresholdPath::Scalar, bitmap::ThresholdPath::Sse2,
                                       bitmap::ThresholdPath::Ssse3, bitmap::ThresholdPath::Avx2}) {
      if (!bitmap::UseThresholdPath(path)) continue;
      const double library = MedianMs(seconds, [&] { LibraryPrint(source.c_str()); });
      std::printf("%4dx%-5d %10.3f %12.3f %12.3f %8.3f %s\n", size.width, size.height, floor,
                  reference, library, library / reference, PathName(path));
      std::printf("RESULT %dx%d %s %.4f %.4f %.4f\n", size.width, size.height, PathName(path),
                  floor, reference, library);
    }
    bitmap::UseThresholdPath(bitmap::BestThresholdPath());
  }
  return 0;
}

}  // namespace
}  // namespace kestrune::bench

int main(int argc, char** argv) {
  using namespace kestrune;
  namespace fs = std::filesystem;
  bitmap::ResetBitmapRing();
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--make" && argc > 2) {
    fs::create_directories(argv[2]);
    fs::current_path(argv[2]);
    for (const bench::Size& size : bench::kSizes)
      if (!bench::MakePicture(size, bench::SourceName(size))) return 1;
    return 0;
  }
  if (mode == "--once" && argc > 2) return bench::Once(argv[2]);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  std::random_device seed;
  const fs::path dir =
      fs::temp_directory_path() / ("kestrune-bitmap-bench-" + std::to_string(seed()));
  fs::create_directories(dir);
  fs::current_path(dir);
  const int status = bench::Table(seconds > 0 ? seconds : 1.0);
  fs::current_path(dir.parent_path());
  fs::remove_all(dir);
  return status;
}
