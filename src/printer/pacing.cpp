#include "printer/pacing.h"

#include <cmath>

#include "config/terminal_models.h"

namespace kestrune::printer {
namespace {

float ForRate(const config::PacingRates* rates, uint32_t baudRate) {
  if (rates == nullptr) return 0.0f;
  switch (baudRate) {
    case 9600:
      return rates->at9600;
    case 19200:
      return rates->at19200;
    case 38400:
      return rates->at38400;
    case 115200:
      return rates->at115200;
    default:
      return 0.0f;
  }
}

// The model's rates for this paper width; nullptr where it is not paced.
const config::PacingRates* RatesFor(std::string_view model, std::string_view paperWidth) {
  const config::TerminalModel& row = config::TerminalModelFor(model);
  if (row.pacingAnyWidth != nullptr) return row.pacingAnyWidth;
  if (paperWidth == "58mm") return row.pacing58;
  if (paperWidth == "80mm") return row.pacing80;
  return nullptr;
}

}  // namespace

bool PacedPrinter(std::string_view model, std::string_view paperWidth) {
  return RatesFor(model, paperWidth) != nullptr;
}

float PacingFactor(std::string_view model, std::string_view paperWidth, uint32_t baudRate) {
  return ForRate(RatesFor(model, paperWidth), baudRate);
}

uint32_t PacingWaitMs(float factor, std::size_t bytes) {
  const float product = factor * static_cast<float>(bytes);
  return static_cast<uint32_t>(std::floor(product));
}

}  // namespace kestrune::printer
