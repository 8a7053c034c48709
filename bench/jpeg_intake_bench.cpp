// The JPEG path of PrintBitmapFile on the caller's thread, the image
// library's share (decode into the 24-bit picture, "jpgbmp24.bmp", the
// conversion with "monochrome.bmp", the raster blocks: bench/picture_blocks.h)
// beside libjpeg-turbo's own decode of the same
// file, for the picture sizes a receipt printer takes. The pictures are made
// here with libjpeg-turbo (quality 90, 4:2:0). Goal: the path at most 1.15 x
// the decode's processor time (user and system, every thread of the process:
// the "cpu_ratio" of BM_JpegIntakePath) and at most 1.2 x its time
// ("time_ratio"), on an idle machine and beside a load (bench/jpeg_ratios.sh).
#include <benchmark/benchmark.h>
#include <time.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/aligned_buffer.h"
#include "picture_blocks.h"
#include "platform/image_decoder.h"

namespace {

using namespace kestrune;

struct Size {
  int width;
  int height;
};
constexpr Size kSizes[] = {{576, 400}, {576, 4000}, {2048, 2048}};

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "kestrune-jpeg-bench";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// A logo-like scene: flat areas, gradients and edges.
std::vector<unsigned char> Scene(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      const bool edge = ((x / 24) + (y / 24)) % 2 == 0;
      p[0] = static_cast<unsigned char>(edge ? x * 255 / width : 250);
      p[1] = static_cast<unsigned char>(edge ? y * 255 / height : 240);
      p[2] = static_cast<unsigned char>((x + y) % 256);
    }
  return rgb;
}

std::string JpegFile(const Size& size) {
  const std::string path = (Folder() / ("scene" + std::to_string(size.width) + "x" +
                                        std::to_string(size.height) + ".jpg"))
                               .string();
  if (std::filesystem::exists(path)) return path;
  const std::vector<unsigned char> rgb = Scene(size.width, size.height);
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long length = 0;
  tjCompress2(tj, rgb.data(), size.width, 0, size.height, TJPF_RGB, &jpeg, &length, TJSAMP_420, 90,
              0);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(jpeg, 1, length, file);
  std::fclose(file);
  tjFree(jpeg);
  tjDestroy(tj);
  return path;
}

std::vector<unsigned char> FileBytes(const std::string& path) {
  std::vector<unsigned char> bytes(std::filesystem::file_size(path));
  std::FILE* file = std::fopen(path.c_str(), "rb");
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

// libjpeg-turbo alone: the file's bytes in memory decoded to bottom-up BGR
// rows in a buffer that is reused (so mapped already).
void BM_LibjpegTurboDecode(benchmark::State& state) {
  const Size size = kSizes[state.range(0)];
  const std::vector<unsigned char> jpeg = FileBytes(JpegFile(size));
  const int pitch = static_cast<int>(platform::Bgr24RowBytes(size.width));
  bitmap::AlignedBuffer rows;
  rows.Reserve(static_cast<size_t>(pitch) * size.height);
  tjhandle tj = tjInitDecompress();
  for (auto _ : state) {
    tjDecompress2(tj, jpeg.data(), jpeg.size(), rows.data(), size.width, pitch, size.height,
                  TJPF_BGR, TJFLAG_BOTTOMUP);
    benchmark::DoNotOptimize(rows.data());
  }
  tjDestroy(tj);
}

// The time and the processor time of the whole process (every thread, user
// and system) at one moment.
struct Moment {
  std::chrono::steady_clock::time_point wall;
  double cpu;  // seconds

  static Moment Now() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {std::chrono::steady_clock::now(), static_cast<double>(cpu.tv_sec) + cpu.tv_nsec * 1e-9};
  }
};

struct Spent {
  double wall;
  double cpu;
};

Spent Since(const Moment& start) {
  const Moment now = Moment::Now();
  return {std::chrono::duration<double>(now.wall - start.wall).count(), now.cpu - start.cpu};
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs `measured` once an iteration (timed), each run paired with an untimed
// TurboJPEG decode of the same file: "time_ratio" and "cpu_ratio" are the
// medians of the pairs' measured ÷ decode, which a machine whose speed drifts
// moves less than a ratio of two separate figures; "cpu_ms" and
// "decode_cpu_ms" the medians of the processor times. `after` runs untimed.
template <typename Measured, typename After>
void PairedWithTurboJpeg(benchmark::State& state, const Size& size, Measured measured,
                         After after) {
  const std::vector<unsigned char> jpeg = FileBytes(JpegFile(size));
  const int pitch = static_cast<int>(platform::Bgr24RowBytes(size.width));
  bitmap::AlignedBuffer rows;
  rows.Reserve(static_cast<size_t>(pitch) * size.height);
  tjhandle tj = tjInitDecompress();
  std::vector<double> timeRatios, cpuRatios, cpuMs, decodeCpuMs;
  for (auto _ : state) {
    state.PauseTiming();
    const Moment decodeStart = Moment::Now();
    tjDecompress2(tj, jpeg.data(), jpeg.size(), rows.data(), size.width, pitch, size.height,
                  TJPF_BGR, TJFLAG_BOTTOMUP);
    const Spent decode = Since(decodeStart);
    state.ResumeTiming();
    const Moment start = Moment::Now();
    if (!measured()) state.SkipWithError("failed");
    const Spent taken = Since(start);
    timeRatios.push_back(taken.wall / decode.wall);
    if (decode.cpu > 0) cpuRatios.push_back(taken.cpu / decode.cpu);
    cpuMs.push_back(taken.cpu * 1e3);
    decodeCpuMs.push_back(decode.cpu * 1e3);
    state.PauseTiming();
    after();
    state.ResumeTiming();
  }
  tjDestroy(tj);
  state.counters["time_ratio"] = Median(timeRatios);
  state.counters["cpu_ratio"] = Median(cpuRatios);
  state.counters["cpu_ms"] = Median(cpuMs);
  state.counters["decode_cpu_ms"] = Median(decodeCpuMs);
}

// The library's decoder alone, kept between pictures as the print path keeps
// it, from the file into rows that are reused.
void BM_LibraryDecode(benchmark::State& state) {
  const Size size = kSizes[state.range(0)];
  const std::string path = JpegFile(size);
  bitmap::AlignedBuffer rows;
  rows.Reserve(platform::Bgr24RowBytes(size.width) * size.height);
  platform::JpegDecoder decoder;
  PairedWithTurboJpeg(
      state, size,
      [&] {
        return decoder.Decode(path.c_str(), [&](uint32_t, uint32_t) { return rows.data(); }) ==
               platform::JpegDecode::Decoded;
      },
      [] {});
}

// The caller's side of PrintBitmapFile's JPEG branch as the image library
// does it (the printer's ring, task and log entries left out).
void BM_JpegIntakePath(benchmark::State& state) {
  const Size size = kSizes[state.range(0)];
  const std::string path = JpegFile(size);
  std::filesystem::current_path(Folder());
  static bench::PictureBlocks library;
  PairedWithTurboJpeg(
      state, size, [&] { return library.FromJpeg(path.c_str()); }, [] {});
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("size")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_LibjpegTurboDecode)->Apply(Sizes);
BENCHMARK(BM_LibraryDecode)->Apply(Sizes);
BENCHMARK(BM_JpegIntakePath)->Apply(Sizes);

BENCHMARK_MAIN();
