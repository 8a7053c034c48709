#include "bitmap/threshold.h"

#include <atomic>
#include <cstring>

namespace kestrune::bitmap {
namespace {

bool White(const uint8_t* pixel) {
  return 77u * pixel[0] + 151u * pixel[1] + 28u * pixel[2] >= 32768u;
}

void ScalarKernel(const uint8_t* bgr, uint32_t groups, uint8_t* bits) {
  for (uint32_t byte = 0; byte < groups * 2; ++byte) {
    uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit, bgr += 3)
      if (White(bgr)) value |= static_cast<uint8_t>(0x80 >> bit);
    bits[byte] = value;
  }
}

ThresholdKernel KernelFor(ThresholdPath path) {
  switch (path) {
    case ThresholdPath::Avx2:
      return Avx2Kernel();
    case ThresholdPath::Ssse3:
      return Ssse3Kernel();
    case ThresholdPath::Sse2:
      return Sse2Kernel();
    case ThresholdPath::Neon:
      return NeonKernel();
    default:
      return ScalarKernel;
  }
}

constinit std::atomic<ThresholdKernel> gKernel{nullptr};

ThresholdKernel Kernel() {
  ThresholdKernel kernel = gKernel.load(std::memory_order_relaxed);
  if (kernel == nullptr) {
    kernel = KernelFor(BestThresholdPath());
    gKernel.store(kernel, std::memory_order_relaxed);
  }
  return kernel;
}

// The last partial byte: `count` pixels (1 to 7) from bit 7 down, the pixel at
// `skip` left out, the freed low bits white.
uint8_t DropPixel(uint8_t value, int count, int skip) {
  uint8_t result = 0xFF;
  int to = 0;
  for (int from = 0; from < count; ++from) {
    if (from == skip) continue;
    if (!(value & (0x80 >> from))) result &= static_cast<uint8_t>(~(0x80 >> to));
    ++to;
  }
  return result;
}

}  // namespace

// The NEON loop gives the scalar loop's bytes but is not picked by itself:
// it has been timed only under qemu-user, whose timings are not a processor's
// (there it is slower), and waits for figures from arm64 hardware.
ThresholdPath BestThresholdPath() {
  if (Avx2Kernel() != nullptr) return ThresholdPath::Avx2;
  if (Ssse3Kernel() != nullptr) return ThresholdPath::Ssse3;
  if (Sse2Kernel() != nullptr) return ThresholdPath::Sse2;
  return ThresholdPath::Scalar;
}

bool UseThresholdPath(ThresholdPath path) {
  ThresholdKernel kernel = KernelFor(path);
  if (kernel == nullptr) return false;
  gKernel.store(kernel, std::memory_order_relaxed);
  return true;
}

void PackMonoRow(const uint8_t* bgr, int32_t width, uint8_t* out, uint32_t rowBytes) {
  const uint32_t w = static_cast<uint32_t>(width);
  const uint32_t groups = w / 16;
  Kernel()(bgr, groups, out);
  uint32_t byte = groups * 2;
  for (uint32_t column = groups * 16; column < w; column += 8, ++byte) {
    const uint32_t count = w - column < 8 ? w - column : 8;
    uint8_t value = 0;
    for (uint32_t bit = 0; bit < count; ++bit)
      if (White(bgr + 3 * (column + bit))) value |= static_cast<uint8_t>(0x80 >> bit);
    out[byte] = value;
  }
  const int rest = static_cast<int>(w % 8);
  if (rest != 0) out[byte - 1] = DropPixel(out[byte - 1], rest, rest == 7 ? 6 : 0);
  if (byte < rowBytes) std::memset(out + byte, 0xFF, rowBytes - byte);
}

}  // namespace kestrune::bitmap
