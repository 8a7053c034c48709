// The worst JPEG the intake accepts, against the scan limit and the warnings
// bound (platform/jpeg_markers.h): the image library's share of
// PrintBitmapFile (bench/picture_blocks.h), which runs with CSBitmap held,
// for the largest printable picture (4096 × 4096) of noise, 4:4:4 at quality
// 95, baseline and progressive in the most scans accepted (100); and the
// refusal of a scan bomb (the headers of the same size, a scan header
// repeated 30 000 times, 1.5 MB), which took a minute before the limit.
// The pictures are made here with libjpeg. Results: docs/performance.md.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "picture_blocks.h"
#include "platform/jpeg_markers.h"

namespace {

using namespace kestrune;

constexpr int kSide = 4096;

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "kestrune-jpeg-scan-bench";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// One DC scan of the three components, then each component's AC split into
// bands: 1 + 3 × bands scans, without successive approximation.
std::vector<jpeg_scan_info> Script(int scans) {
  std::vector<jpeg_scan_info> script;
  jpeg_scan_info dc{};
  dc.comps_in_scan = 3;
  for (int c = 0; c < 3; ++c) dc.component_index[c] = c;
  script.push_back(dc);
  const int bands = (scans - 1) / 3;
  for (int c = 0; c < 3; ++c)
    for (int b = 0; b < bands; ++b) {
      jpeg_scan_info ac{};
      ac.comps_in_scan = 1;
      ac.component_index[0] = c;
      ac.Ss = 1 + 63 * b / bands;
      ac.Se = 63 * (b + 1) / bands;
      script.push_back(ac);
    }
  return script;
}

// Noise, the costliest content for the decoder; scans 1 for baseline.
std::string NoiseJpeg(int scans) {
  const std::string path = (Folder() / ("noise" + std::to_string(scans) + ".jpg")).string();
  if (std::filesystem::exists(path)) return path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = kSide;
  info.image_height = kSide;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  const std::vector<jpeg_scan_info> script =
      scans > 1 ? Script(scans) : std::vector<jpeg_scan_info>{};
  if (scans > 1) {
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(&info, TRUE);
  std::mt19937 random(7);
  std::vector<JSAMPLE> row(kSide * 3);
  while (info.next_scanline < info.image_height) {
    for (JSAMPLE& sample : row) sample = static_cast<JSAMPLE>(random());
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
  return path;
}

// The baseline picture's headers, then one scan header 30 000 times.
std::string ScanBomb() {
  const std::string path = (Folder() / "bomb.jpg").string();
  if (std::filesystem::exists(path)) return path;
  std::string bytes;
  {
    std::FILE* file = std::fopen(NoiseJpeg(1).c_str(), "rb");
    char piece[4096];
    const std::size_t got = std::fread(piece, 1, sizeof piece, file);
    std::fclose(file);
    bytes.assign(piece, got);
  }
  bytes.resize(bytes.find("\xFF\xDA"));
  const std::string scan("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x00\x00", 11);
  for (int i = 0; i < 30000; ++i) bytes += scan;
  bytes += "\xFF\xD9";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return path;
}

void Intake(benchmark::State& state, const std::string& path, bool accepted) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(Folder());  // the working files go there
  bench::PictureBlocks blocks;
  for (auto _ : state)
    if (blocks.FromJpeg(path.c_str()) != accepted) state.SkipWithError("unexpected outcome");
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::filesystem::current_path(here);
}

void BM_Baseline4096(benchmark::State& state) {
  Intake(state, NoiseJpeg(1), true);
}
void BM_Progressive4096At100Scans(benchmark::State& state) {
  Intake(state, NoiseJpeg(static_cast<int>(platform::kMaxJpegScans)), true);
}
void BM_ScanBombRefused(benchmark::State& state) {
  Intake(state, ScanBomb(), false);
}

BENCHMARK(BM_Baseline4096)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Progressive4096At100Scans)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ScanBombRefused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
