// The barcodes and 2-D codes of the receipt pictures on any data and
// settings, as GS k and GS ( k bring them: a symbol is drawn whole (its ink
// as large as its size says, only 0 and 1, within the sizes a printer can
// reach) or refused with a reason, never anything between.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "symbols/symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrune::symbols;
  FuzzedDataProvider input(data, size);
  SymbolRequest request{};
  request.kind = static_cast<SymbolKind>(input.ConsumeIntegralInRange<int>(0, 10));
  request.module_width = input.ConsumeIntegralInRange<int>(-1, 17);
  request.height = input.ConsumeIntegralInRange<int>(-1, 256);
  request.error_correction = input.ConsumeIntegralInRange<int>(-1, 60);
  request.qr_model = input.ConsumeIntegralInRange<int>(47, 52);
  request.pdf417_columns = input.ConsumeIntegralInRange<int>(-1, 31);
  request.data = input.ConsumeRemainingBytesAsString();

  std::string why;
  auto symbol = DrawSymbol(request, &why);
  if (!symbol) {
    kestrune::fuzz::Expect(!why.empty(), "a refusal says why");
    return 0;
  }
  kestrune::fuzz::Expect(symbol->width > 0 && symbol->height > 0, "a symbol has a size");
  kestrune::fuzz::Expect(symbol->width <= 20000 && symbol->height <= 20000,
                         "a symbol within the printers' reach");
  kestrune::fuzz::Expect(symbol->ink.size() == size_t(symbol->width) * symbol->height,
                         "ink for every dot");
  for (uint8_t dot : symbol->ink) kestrune::fuzz::Expect(dot <= 1, "ink is 0 or 1");
  kestrune::fuzz::Expect(!symbol->transcript.empty(), "a symbol has its transcript");
  return 0;
}
