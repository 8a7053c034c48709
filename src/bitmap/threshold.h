#pragma once
// The black-or-white decision of the monochrome conversion, one row at a time:
// white when 77 b0 + 151 b1 + 28 b2 >= 32768 (the weighted sum shifted right
// by 8 is 128 or more). SSE2, SSSE3, AVX2 and (arm64) NEON loops do 16 pixels a
// step and give the same bytes as the scalar loop.
#include <cstdint>

namespace kestrune::bitmap {

// One row of 24-bit pixels to the row of "monochrome.bmp": `rowBytes` bytes,
// the kept pixels from bit 7 of the first byte on (one pixel of the last
// partial byte left out when the width is not a multiple of 8), every further
// bit 1. `bgr` may be read up to 64 bytes past its 3 × width bytes.
void PackMonoRow(const uint8_t* bgr, int32_t width, uint8_t* out, uint32_t rowBytes);

enum class ThresholdPath { Scalar, Sse2, Ssse3, Avx2, Neon };
// Picks the loop (tests and benchmarks); false when this processor lacks it.
bool UseThresholdPath(ThresholdPath path);
// The widest loop this processor runs (of the x86 ones: NEON only when picked);
// the one used unless another is picked.
ThresholdPath BestThresholdPath();

// 16 pixels (48 bytes) a group to 2 bytes of bits, bit 7 first, 1 for white.
using ThresholdKernel = void (*)(const uint8_t* bgr, uint32_t groups, uint8_t* bits);
ThresholdKernel Sse2Kernel();  // null where the processor family has none
ThresholdKernel Ssse3Kernel();
ThresholdKernel Avx2Kernel();
ThresholdKernel NeonKernel();

}  // namespace kestrune::bitmap
