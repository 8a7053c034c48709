// A receipt picture from its bytes: decoding, laying out, drawing and writing
// the PNG of a receipt 4000 dots long (500 mm) with a 576 x 2000 dot image
// and 60 lines of text. A real 80 mm printer at 250 mm/s prints it in 2 s;
// the picture should take no more than a tenth of that, 200 ms.
// BM_DecodeAndDrawCheckout: an everyday receipt (30 lines in several styles,
// a 576 x 200 picture, an EAN-13 barcode and a QR code) decoded, laid out and
// drawn, without the PNG: at most 20 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "escpos/decoder.h"
#include "receipt/png_file.h"
#include "receipt/receipt_renderer.h"

namespace {

using namespace std::string_literals;

constexpr unsigned kImageBytes = 72;  // 576 dots
constexpr unsigned kImageRows = 2000;
constexpr unsigned kTextLines = 60;  // 30 dots each

std::string LongReceipt() {
  std::string bytes =
      "\x1b@\x1d!\x11"
      "BENCH STORE\n\x1d!\x00"s;
  bytes +=
      "\x1dv0\x00"s + char(kImageBytes) + '\0' + char(kImageRows & 255) + char(kImageRows >> 8);
  unsigned seed = 1;
  for (unsigned i = 0; i < kImageBytes * kImageRows; ++i) {
    seed = seed * 1103515245u + 12345u;  // a photo-like dither, not runs of one value
    bytes += static_cast<char>(seed >> 16);
  }
  for (unsigned line = 0; line < kTextLines; ++line) {
    bytes += "ITEM " + std::to_string(line) + " ........................ 1.99\n";
  }
  return bytes + "\x1dVA\x10";
}

void BM_RenderReceiptToPng(benchmark::State& state) {
  std::string error;
  auto renderer =
      kestrune::receipt::ReceiptRenderer::Open(kestrune::receipt::DefaultFontPath(), &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string bytes = LongReceipt();
  const std::string path = "/tmp/kestrune-receipt-bench-" + std::to_string(getpid()) + ".png";
  // A model that prints on the whole head, so that the image is drawn whole.
  const auto geometry = kestrune::receipt::GeometryFor("KE1", 80);
  unsigned height = 0;
  for (auto _ : state) {
    auto commands = kestrune::escpos::DecodeAll(bytes);
    kestrune::receipt::Canvas picture = renderer->render(commands, geometry);
    if (!kestrune::receipt::WritePng(picture, path, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    height = picture.height();
  }
  std::remove(path.c_str());
  state.counters["picture_rows"] = height;
}
BENCHMARK(BM_RenderReceiptToPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

std::string CheckoutReceipt() {
  std::string bytes =
      "\x1b@\x1b"
      "a\x01\x1b!\x38"
      "BENCH STORE\n\x1b!\x00\x1b"
      "a\x00"s;
  bytes += "\x1dv0\x00"s + char(kImageBytes) + '\0' + char(200) + '\0';
  unsigned seed = 1;
  for (unsigned i = 0; i < kImageBytes * 200; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes += static_cast<char>(seed >> 16);
  }
  for (unsigned line = 0; line < 30; ++line) {
    if (line % 5 == 0)
      bytes +=
          "\x1b"
          "E\x01\x1b-\x01"s;
    bytes += "ITEM " + std::to_string(line) + "\t\t\t1.99\n";
    if (line % 5 == 0)
      bytes +=
          "\x1b"
          "E\x00\x1b-\x00"s;
  }
  std::string url = "https://example.com/receipt/2027-01-04/000123";
  bytes +=
      "\x1b"
      "a\x01\x1dH\x02\x1dk\x02"
      "590123412345"s +
      '\0';
  bytes += "\x1d(k"s + char(url.size() + 3) + '\0' + "1P0" + url + "\x1d(k\x03"s + '\0' + "1Q0";
  return bytes + "\x1dVA\x10";
}

void BM_DecodeAndDrawCheckout(benchmark::State& state) {
  std::string error;
  auto renderer =
      kestrune::receipt::ReceiptRenderer::Open(kestrune::receipt::DefaultFontPath(), &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string bytes = CheckoutReceipt();
  const auto geometry = kestrune::receipt::GeometryFor("KE1", 80);
  for (auto _ : state) {
    auto commands = kestrune::escpos::DecodeAll(bytes);
    kestrune::receipt::Canvas picture = renderer->render(commands, geometry);
    benchmark::DoNotOptimize(picture.height());
  }
}
BENCHMARK(BM_DecodeAndDrawCheckout)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 10 MB of random bytes in pieces of 64 KB, decoded and drawn: no crash, no
// hang, no picture past its limit.
void BM_RandomBytes(benchmark::State& state) {
  std::string error;
  auto renderer =
      kestrune::receipt::ReceiptRenderer::Open(kestrune::receipt::DefaultFontPath(), &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::string bytes(10u << 20, '\0');
  uint32_t seed = 10;
  for (char& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<char>(seed >> 24);
  }
  const auto geometry = kestrune::receipt::GeometryFor("KE1", 80);
  unsigned tallest = 0;
  for (auto _ : state) {
    for (size_t at = 0; at < bytes.size(); at += 64u << 10) {
      auto commands = kestrune::escpos::DecodeAll(std::string_view(bytes).substr(at, 64u << 10));
      kestrune::receipt::Canvas picture = renderer->render(commands, geometry);
      tallest = std::max(tallest, picture.height());
    }
  }
  if (tallest > kestrune::receipt::ReceiptRenderer::kMaxHeight) state.SkipWithError("too tall");
  state.counters["tallest_rows"] = tallest;
}
BENCHMARK(BM_RandomBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
