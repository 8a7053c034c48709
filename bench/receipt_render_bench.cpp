// A receipt picture from its bytes: decoding, laying out, drawing and writing
// the PNG of a receipt 4000 dots long (500 mm) with a 576 x 2000 dot image
// and 60 lines of text. A real 80 mm printer at 250 mm/s prints it in 2 s;
// the picture should take no more than a tenth of that, 200 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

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

}  // namespace

BENCHMARK_MAIN();
