#include "printer/pacing.h"

#include <cmath>

namespace kestrune::printer {
namespace {

struct RateFactors {
  float at9600, at19200, at38400, at115200;
};

float ForRate(const RateFactors& factors, uint32_t baudRate) {
  switch (baudRate) {
    case 9600:
      return factors.at9600;
    case 19200:
      return factors.at19200;
    case 38400:
      return factors.at38400;
    case 115200:
      return factors.at115200;
    default:
      return 0.0f;
  }
}

constexpr RateFactors kKa1{1.275f, 0.504f, 0.228f, 0.071f};
constexpr RateFactors kKc1Narrow{0.0f, 0.892f, 0.284f, 0.076f};
constexpr RateFactors kKc1Wide{0.0f, 1.388f, 0.32f, 0.078f};

}  // namespace

bool PacedPrinter(std::string_view model, std::string_view paperWidth) {
  return model == "KA1" || (model == "KC1" && (paperWidth == "58mm" || paperWidth == "80mm"));
}

float PacingFactor(std::string_view model, std::string_view paperWidth, uint32_t baudRate) {
  if (model == "KA1") return ForRate(kKa1, baudRate);
  if (model != "KC1") return 0.0f;
  if (paperWidth == "58mm") return ForRate(kKc1Narrow, baudRate);
  if (paperWidth == "80mm") return ForRate(kKc1Wide, baudRate);
  return 0.0f;
}

uint32_t PacingWaitMs(float factor, std::size_t bytes) {
  const float product = factor * static_cast<float>(bytes);
  return static_cast<uint32_t>(std::floor(product));
}

}  // namespace kestrune::printer
