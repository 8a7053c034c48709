// The caller's side of an image print, file to "monochrome.bmp" to GS v 0
// blocks (the image library's share, bench/picture_blocks.h; PrintBitmapFile
// itself, with the ring and the task, as its caller times it), timed beside
// the plain reference of the same steps and beside reading the file (the
// floor). Self-timed, so that the same
// program runs natively and as the 32-bit Windows build under Wine.
//   bitmap_bench [seconds per measurement]   the table
//   bitmap_bench --make DIR                  writes the benchmark's pictures
//   bitmap_bench --once FILE                 one print, with the growth of the
//                                            peak resident size where the
//                                            system reports it (Linux)
//   bitmap_bench --distances [seconds]       the system's copy alone, read
//                                            and write, at distances between
//                                            the file offset and the memory
//
// The system's copy of a file's bytes into memory is up to four times slower
// when the memory lies 1 to 63 bytes past the file's offset modulo 4096 (see
// bitmap/aligned_buffer.h), so a figure taken at one pixel offset says nothing
// about another. Each picture is therefore also printed with its pixels at
// every offset from 54 to 4134 in steps of 16 (the BMP's bfOffBits, the gap
// zeros), which meets every distance between the file and any buffer of the
// library within 16 bytes; the worst of these is judged. The goals, per size:
// the worst placement at most 0.25 x the reference and 1.5 x reading the file,
// and PrintBitmapFile as its caller times it at most 0.4 x the reference.
//
// Lines for bitmap_compare.py:
//   RESULT <size> <threshold loop> <read ms> <reference ms> <library ms>
//   PLACED <size> <worst ms> <its pixel offset> <worst ÷ pixels at 54>
//   CALL <size> <PrintBitmapFile ms> <page faults per call>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/module_directory.h"
#include "base/shared_record.h"
#include "bitmap/aligned_buffer.h"
#include "bitmap/bmp_format.h"
#include "bitmap/picture.h"
#include "bitmap/picture_headers.h"
#include "bitmap/threshold.h"
#include "bitmap_reference.h"
#include "config/settings.h"
#include "kestrune/kestrune.h"
#include "picture_blocks.h"
#include "platform/lock.h"
#include "printer/image_intake.h"
#include "printer/print_queue.h"
#include "printer/printer_api.h"
#include "printer/printer_locks.h"

namespace kestrune::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Size {
  int32_t width;
  int32_t height;
};
constexpr Size kSizes[] = {{576, 400}, {576, 4000}, {2048, 2048}};
constexpr uint32_t kFirstOffset = 54;
constexpr uint32_t kOffsetStep = 16;
constexpr uint32_t kOffsetSpan = 4096;
constexpr double kReferenceGoal = 0.25;
constexpr double kReadGoal = 1.5;
constexpr double kCallGoal = 0.4;

std::string SizeName(const Size& size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string SourceName(const Size& size) {
  return "picture_" + SizeName(size) + ".bmp";
}

// Something like a photograph: smooth shapes with noise, so that the
// decisions do not follow a pattern a branch predictor could learn.
bool MakePicture(const Size& size, bitmap::Picture24& picture) {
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
  return true;
}

// The picture as a 24-bit BMP with its pixels from `pixelOffset` on.
bool WritePicture(const bitmap::Picture24& picture, uint32_t pixelOffset, const std::string& path) {
  const std::size_t pixelBytes = std::size_t{picture.Stride()} * picture.height;
  bitmap::BmpHeaders headers = bitmap::Bmp24Headers(picture);
  headers.file.bfOffBits = pixelOffset;
  headers.file.bfSize = pixelOffset + static_cast<uint32_t>(pixelBytes);
  uint8_t head[bitmap::kHeadersSize];
  bitmap::EncodeBmpHeaders(headers, head);
  std::vector<char> gap(pixelOffset - bitmap::kHeadersSize, 0);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(head, 1, sizeof head, file) == sizeof head;
  ok = ok && (gap.empty() || std::fwrite(gap.data(), 1, gap.size(), file) == gap.size());
  ok = ok && std::fwrite(picture.rows.data(), 1, pixelBytes, file) == pixelBytes;
  return std::fclose(file) == 0 && ok;
}

bool MakePictureFile(const Size& size, const std::string& path) {
  bitmap::Picture24 picture;
  return MakePicture(size, picture) && WritePicture(picture, kFirstOffset, path);
}

// The image library's share of PrintBitmapFile, on its own.
PictureBlocks gLibrary;

bool LibraryPrint(const char* source) {
  return gLibrary.FromBmp(source);
}

// The worker's share of PrintBitmapFile, untimed: the ring emptied for the
// next round, its blocks given back as the worker gives them back.
void EmptyRing() {
  while (printer::gPrintQueue.tasks.Take()) {
  }
  platform::LockGuard hold(printer::CSBitmap);
  printer::gPrintQueue.raster.RollBack(0);
}

template <typename Step>
double MedianMs(double seconds, Step step, std::size_t least = 5) {
  std::vector<double> times;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (times.size() < least || (Clock::now() < end && times.size() < 2000)) {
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

// The floor: the whole file read at once, unbuffered, into memory placed for
// it, as fast as the system gives a file's bytes.
bool ReadFile(const char* path, bitmap::AlignedBuffer& buffer) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  std::setvbuf(file, nullptr, _IONBF, 0);
  const bool ok = std::fread(buffer.data(), 1, buffer.size(), file) == buffer.size();
  std::fclose(file);
  return ok;
}

// The library's file and blocks are the reference's, byte for byte.
bool SameBytes(const std::string& source) {
  std::vector<std::string> reference;
  if (!ReferenceConvert(source.c_str(), "reference.bmp") ||
      !ReferenceEncode("reference.bmp", reference) || !LibraryPrint(source.c_str()))
    return false;
  bool same =
      ReadAll("reference.bmp") == ReadAll("monochrome.bmp") && gLibrary.Count() == reference.size();
  for (uint32_t b = 0; same && b < reference.size(); ++b) {
    const bitmap::AlignedBuffer& block = gLibrary.Block(b);
    same = reference[b] == std::string(reinterpret_cast<const char*>(block.data()), block.size());
  }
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

// The system's copy alone: the 2048x2048 picture's pixels read from byte 54
// of its file and written back there, unbuffered, from memory whose address
// lies at each distance from the file offset modulo 4096 (the copy's
// destination minus its source: the memory's address minus 54 for a read, 54
// minus it for a write).
int Distances(double seconds) {
  const Size size{2048, 2048};
  const std::string path = SourceName(size);
  if (!MakePictureFile(size, path)) return 1;
  const std::size_t bytes = fs::file_size(path) - bitmap::kHeadersSize;
  bitmap::AlignedBuffer memory;
  if (!memory.ReserveFor(bytes + bitmap::AlignedBuffer::kPageSize, 0)) return 1;
  std::printf("%9s %8s %8s   (ms, the 12 MiB of pixels)\n", "distance", "read", "write");
  for (int distance : {-64, -32, -10, 0, 1, 10, 16, 31, 32, 48, 63, 64, 256, 2048}) {
    const auto at = [&](long residue) { return memory.data() + ((residue % 4096) + 4096) % 4096; };
    uint8_t* readInto = at(static_cast<long>(bitmap::kHeadersSize) + distance);
    const uint8_t* writeFrom = at(static_cast<long>(bitmap::kHeadersSize) - distance);
    // A copy that fails or stops short makes the figures of this distance void.
    bool whole = true;
    const auto copy = [&](const char* mode, bool reading) {
      std::FILE* file = std::fopen(path.c_str(), mode);
      if (file == nullptr) {
        whole = false;
        return;
      }
      std::setvbuf(file, nullptr, _IONBF, 0);
      std::fseek(file, static_cast<long>(bitmap::kHeadersSize), SEEK_SET);
      const std::size_t copied =
          reading ? std::fread(readInto, 1, bytes, file) : std::fwrite(writeFrom, 1, bytes, file);
      whole = copied == bytes && whole;
      std::fclose(file);
    };
    const double read = MedianMs(seconds, [&] { copy("rb", true); });
    const double write = MedianMs(seconds, [&] { copy("r+b", false); });
    if (!whole) {
      std::printf("%9d: %s could not be copied whole\n", distance, path.c_str());
      return 1;
    }
    std::printf("%9d %8.3f %8.3f\n", distance, read, write);
    std::printf("DISTANCE %d %.4f %.4f\n", distance, read, write);
  }
  return 0;
}

// Minor page faults of the process so far, from /proc (Linux, and Wine's
// Windows programs, which see it as a path on their drive Z:), or -1.
long PageFaults() {
  const std::string stat = ReadAll("/proc/self/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // minflt is the 10th field, the 8th after the name's closing parenthesis.
  std::size_t at = close + 1;
  for (int field = 0; field < 8 && at != std::string::npos; ++field) at = stat.find(' ', at + 1);
  return at == std::string::npos ? -1 : std::atol(stat.c_str() + at + 1);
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
    case bitmap::ThresholdPath::Neon:
      return "neon";
    default:
      return "scalar";
  }
}

struct Figures {
  double read = 0;
  double reference = 0;
  double library = 0;  // the best threshold loop, pixels at 54
  double worst = 0;    // the worst pixel offset
  uint32_t worstOffset = 0;
  double call = 0;  // PrintBitmapFile
};

// Every threshold loop this processor has, pixels at 54, each first checked
// to give the reference's bytes; the best loop is left in use.
bool ThresholdLoops(const Size& size, const std::string& source, double seconds, Figures& f) {
  for (bitmap::ThresholdPath path :
       {bitmap::ThresholdPath::Scalar, bitmap::ThresholdPath::Sse2, bitmap::ThresholdPath::Ssse3,
        bitmap::ThresholdPath::Avx2, bitmap::ThresholdPath::Neon}) {
    if (!bitmap::UseThresholdPath(path)) continue;
    if (!SameBytes(source)) {
      std::printf("%s: the %s loop's bytes differ from the reference's\n", SizeName(size).c_str(),
                  PathName(path));
      bitmap::UseThresholdPath(bitmap::BestThresholdPath());
      return false;
    }
    const double library = MedianMs(seconds, [&] { LibraryPrint(source.c_str()); });
    if (path == bitmap::BestThresholdPath()) f.library = library;
    std::printf("%10s %-6s %8.3f %12.3f %10.3f %8.3f %8.3f\n", SizeName(size).c_str(),
                PathName(path), f.read, f.reference, library, library / f.reference,
                library / f.read);
    std::printf("RESULT %s %s %.4f %.4f %.4f\n", SizeName(size).c_str(), PathName(path), f.read,
                f.reference, library);
  }
  bitmap::UseThresholdPath(bitmap::BestThresholdPath());
  return true;
}

// One print of `placed` against one of `base`, alternately: the median of the
// pairs' quotients, which a machine whose speed drifts (a shared one) moves
// less than two separate medians.
double PairedRatio(const char* placed, const char* base, std::size_t pairs) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < pairs; ++i) {
    const double first = MedianMs(
        0, [&] { LibraryPrint(placed); }, 1);
    const double second = MedianMs(
        0, [&] { LibraryPrint(base); }, 1);
    ratios.push_back(first / second);
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

// The picture printed with its pixels at each offset of the sweep, each
// offset paired with the picture at 54 written at the same moment; every
// "monochrome.bmp" must be the one of offset 54. The worst time is the one at
// 54 times the worst quotient.
bool Placements(const Size& size, const std::string& source, Figures& f) {
  bitmap::Picture24 picture;
  if (!MakePicture(size, picture)) return false;
  LibraryPrint(source.c_str());
  const std::string expected = ReadAll("monochrome.bmp");
  double worst = 0;
  for (uint32_t offset = kFirstOffset; offset < kFirstOffset + kOffsetSpan; offset += kOffsetStep) {
    // Both files just written, so that only the offset tells them apart.
    if (!WritePicture(picture, offset, "placed.bmp") ||
        !WritePicture(picture, kFirstOffset, "base.bmp"))
      return false;
    double ratio = PairedRatio("placed.bmp", "base.bmp", 5);
    // A slow placement is slow again; a moment of another program's load is not.
    if (ratio > 1.1) ratio = PairedRatio("placed.bmp", "base.bmp", 15);
    if (ReadAll("monochrome.bmp") != expected) {
      std::printf("%s: pixels at %u give another monochrome.bmp\n", SizeName(size).c_str(), offset);
      return false;
    }
    if (std::getenv("KESTRUNE_BENCH_SWEEP")) std::printf("SWEEP %u %.4f\n", offset, ratio);
    if (ratio > worst) worst = ratio, f.worstOffset = offset;
  }
  f.worst = f.library * worst;
  std::printf("PLACED %s %.4f %u %.4f\n", SizeName(size).c_str(), f.worst, f.worstOffset, worst);
  return true;
}

// PrintBitmapFile from its caller's side (the printer opened on a port that
// never opens, so the worker sends nothing; the task and the blocks are
// taken away untimed), with the page faults of one call.
bool Call(const Size& size, const std::string& source, double seconds, Figures& f) {
  bool ok = true;
  f.call = MedianMs(seconds, [&] { ok = ok && printer::PrintBitmapFile(source.c_str()) == HS_OK; });
  const long faults = PageFaults();
  ok = ok && printer::PrintBitmapFile(source.c_str()) == HS_OK;
  const long faulted = PageFaults() - faults;
  EmptyRing();
  std::printf("CALL %s %.4f %ld\n", SizeName(size).c_str(), f.call, faults < 0 ? -1 : faulted);
  return ok;
}

bool Verdict(const Size& size, const Figures& f) {
  const bool met = f.worst <= kReferenceGoal * f.reference && f.worst <= kReadGoal * f.read &&
                   f.call <= kCallGoal * f.reference;
  std::printf(
      "%10s worst placement (pixels at %u) %.3f ms: %.3f x reference, %.3f x read; "
      "PrintBitmapFile %.3f ms: %.3f x reference: %s\n",
      SizeName(size).c_str(), f.worstOffset, f.worst, f.worst / f.reference, f.worst / f.read,
      f.call, f.call / f.reference, met ? "met" : "MISSED");
  return met;
}

bool MeasureSize(const Size& size, double seconds, bool& met) {
  const std::string source = SourceName(size);
  if (!MakePictureFile(size, source)) return false;
  if (!SameBytes(source)) {
    std::printf("%s: the library's bytes differ from the reference's\n", SizeName(size).c_str());
    return false;
  }
  Figures f;
  bitmap::AlignedBuffer whole;
  if (!whole.ReserveFor(fs::file_size(source), 0)) return false;
  f.read = MedianMs(seconds, [&] { ReadFile(source.c_str(), whole); });
  bool referenceWhole = true;
  f.reference = MedianMs(seconds, [&] {
    std::vector<std::string> blocks;
    referenceWhole = ReferenceConvert(source.c_str(), "reference.bmp") &&
                     ReferenceEncode("reference.bmp", blocks) && referenceWhole;
  });
  if (!referenceWhole) return false;
  if (!ThresholdLoops(size, source, seconds, f)) return false;
  if (!Placements(size, source, f) || !Call(size, source, seconds, f)) return false;
  met = Verdict(size, f) && met;
  return true;
}

int Table(double seconds) {
  std::printf("%10s %-6s %8s %12s %10s %8s %8s\n", "size", "loop", "read ms", "reference ms",
              "library ms", "lib/ref", "lib/read");
  bool met = true;
  for (const Size& size : kSizes)
    if (!MeasureSize(size, seconds, met)) return 1;
  std::printf(
      "goals (worst placement <= %.2f x reference and <= %.1f x read, PrintBitmapFile "
      "<= %.1f x reference): %s\n",
      kReferenceGoal, kReadGoal, kCallGoal, met ? "met" : "MISSED");
  return 0;
}

// The default configuration beside a library "in" the working folder, with
// the printer on a port that never opens; the first OpenPrinter finds the
// settings changed and fails to reopen the port, the second starts the
// worker.
bool OpenPrinterNowhere() {
  SetModuleDirectoryFromPath((fs::current_path() / "kestrune.so").string());
  if (!config::WriteDefaultConfiguration()) return false;
  std::string text = ReadAll(config::ConfigurationPath().c_str());
  const std::string usb = ">USB</PortName>";
  const auto at = text.find(usb);
  if (at == std::string::npos) return false;
  text.replace(at, usb.size(), ">none</PortName>");
  std::FILE* file = std::fopen(config::ConfigurationPath().c_str(), "wb");
  if (file == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  AttachSharedState();
  return printer::OpenPrinter() == HS_OK || printer::OpenPrinter() == HS_OK;
}

}  // namespace
}  // namespace kestrune::bench

int main(int argc, char** argv) {
  using namespace kestrune;
  namespace fs = std::filesystem;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--make" && argc > 2) {
    fs::create_directories(argv[2]);
    fs::current_path(argv[2]);
    for (const bench::Size& size : bench::kSizes)
      if (!bench::MakePictureFile(size, bench::SourceName(size))) return 1;
    return 0;
  }
  if (mode == "--once" && argc > 2) return bench::Once(argv[2]);
  const bool distances = mode == "--distances";
  const char* secondsText = distances ? (argc > 2 ? argv[2] : "0.3") : (argc > 1 ? argv[1] : "1");
  const double seconds = std::atof(secondsText);
  std::random_device seed;
  const fs::path dir =
      fs::temp_directory_path() / ("kestrune-bitmap-bench-" + std::to_string(seed()));
  fs::create_directories(dir);
  fs::current_path(dir);
  const int status = distances                      ? bench::Distances(seconds)
                     : !bench::OpenPrinterNowhere() ? 1
                                                    : bench::Table(seconds > 0 ? seconds : 1.0);
  fs::current_path(dir.parent_path());
  fs::remove_all(dir);
  std::fflush(stdout);
  std::_Exit(status);  // the worker still cycles against its port
}
