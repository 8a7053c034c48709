// The SSE2, SSSE3 and AVX2 loops of the threshold, and the NEON loop of arm64. In the SSE2 loop
// each lane k of a step computes 77 x[k] + 151 x[k+1] + 28 x[k+2] over the stored bytes from three
// overlapping loads; the lanes where a pixel starts (every third) hold that pixel's sum, the others
// are ignored. The sum fits 16 bits and is white from 32768 on, which is the lane's sign bit: a
// signed pack keeps it and the byte mask collects it. The SSSE3 and AVX2 loops gather each pixel's
// bytes with a shuffle and compute only the sums they keep.
#include "bitmap/threshold.h"
#include "bitmap/threshold_nibbles.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>

#include <cstring>

// Windows gives a 32-bit thread only a 4-byte aligned stack.
#if defined(__i386__)
#define KESTRUNE_SIMD_ENTRY __attribute__((force_align_arg_pointer))
#else
#define KESTRUNE_SIMD_ENTRY
#endif

namespace kestrune::bitmap {
namespace {

void StoreGroup(uint64_t mask, uint8_t* bits) {
  bits[0] = static_cast<uint8_t>(CompactNibble(mask) << 4 | CompactNibble(mask >> 12));
  bits[1] = static_cast<uint8_t>(CompactNibble(mask >> 24) << 4 | CompactNibble(mask >> 36));
}

__attribute__((target("sse2"))) inline __m128i Sums8(__m128i a, __m128i b, __m128i c) {
  const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(77)),
                                    _mm_mullo_epi16(b, _mm_set1_epi16(151)));
  return _mm_add_epi16(sum, _mm_mullo_epi16(c, _mm_set1_epi16(28)));
}

__attribute__((target("sse2"))) inline uint32_t Mask16(const uint8_t* p) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
  const __m128i low =
      Sums8(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
  const __m128i high =
      Sums8(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
}

KESTRUNE_SIMD_ENTRY __attribute__((target("sse2"))) void Sse2Groups(const uint8_t* bgr,
                                                                    uint32_t groups,
                                                                    uint8_t* bits) {
  for (uint32_t g = 0; g < groups; ++g, bgr += 48, bits += 2) {
    const uint64_t mask =
        Mask16(bgr) | uint64_t{Mask16(bgr + 16)} << 16 | uint64_t{Mask16(bgr + 32)} << 32;
    StoreGroup(mask, bits);
  }
}

// The pairing of the AVX2 loop below, four pixels a vector, for processors
// without AVX2 (the Atom and Celeron class of many terminals).
__attribute__((target("ssse3"))) inline __m128i Sums4(const uint8_t* p) {
  const __m128i pairs =
      _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                       _mm_setr_epi8(0, 1, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9, 10, 10, 11));
  const __m128i weighted = _mm_maddubs_epi16(
      pairs, _mm_setr_epi8(77, 51, 100, 28, 77, 51, 100, 28, 77, 51, 100, 28, 77, 51, 100, 28));
  return _mm_srli_epi32(_mm_madd_epi16(weighted, _mm_set1_epi16(1)), 8);
}

KESTRUNE_SIMD_ENTRY __attribute__((target("ssse3"))) void Ssse3Groups(const uint8_t* bgr,
                                                                      uint32_t groups,
                                                                      uint8_t* bits) {
  const __m128i reverse = _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  for (uint32_t g = 0; g < groups; ++g, bgr += 48, bits += 2) {
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(Sums4(bgr), Sums4(bgr + 12)),
                                            _mm_packs_epi32(Sums4(bgr + 24), Sums4(bgr + 36)));
    const auto value = static_cast<uint16_t>(_mm_movemask_epi8(_mm_shuffle_epi8(packed, reverse)));
    std::memcpy(bits, &value, sizeof value);
  }
}

// Eight pixels, each as one 32-bit sum, from `lanes`: its low lane holds the
// pixels' bytes 0-11 from byte `shift` on (the shuffle `pick` skips the
// bytes before), its high lane bytes 12-23 from its start. Each pixel's bytes
// are paired as (b0, b1) and (b1, b2) and weighted (77, 51) and (100, 28), so
// that neither pair sum passes 32767 (the multiply-add saturates) and the two
// add up to the weights 77, 151 and 28.
__attribute__((target("avx2"))) inline __m256i Sums8(__m256i lanes, __m256i pick) {
  const __m256i weighted = _mm256_maddubs_epi16(
      _mm256_shuffle_epi8(lanes, pick),
      _mm256_setr_epi8(77, 51, 100, 28, 77, 51, 100, 28, 77, 51, 100, 28, 77, 51, 100, 28, 77, 51,
                       100, 28, 77, 51, 100, 28, 77, 51, 100, 28, 77, 51, 100, 28));
  return _mm256_madd_epi16(weighted, _mm256_set1_epi16(1));
}

// The lanes of the eight pixels from p on, read as one load from 4 bytes
// before p: its halves are then bytes -4 to 11 and 12 to 27, and no shuffle
// across the lanes is needed (on many processors those share the few shuffle
// units with everything else here). Only where p - 4 is still in the row.
struct Behind {
  __attribute__((target("avx2"))) static __m256i Lanes(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 4));
  }
  __attribute__((target("avx2"))) static __m256i Pick() {
    return _mm256_setr_epi8(4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11, 12, 13, 14, 14, 15, 0, 1, 1, 2, 3,
                            4, 4, 5, 6, 7, 7, 8, 9, 10, 10, 11);
  }
};

// The same from p itself, for the first pixels of a row.
struct AtStart {
  __attribute__((target("avx2"))) static __m256i Lanes(const uint8_t* p) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
  __attribute__((target("avx2"))) static __m256i Pick() {
    return _mm256_setr_epi8(0, 1, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9, 10, 10, 11, 0, 1, 1, 2, 3, 4, 4,
                            5, 6, 7, 7, 8, 9, 10, 10, 11);
  }
};

// 32 pixels to 4 bytes of bits. Each sum is at most 65280, so the unsigned
// pack keeps it whole, with bit 15 set exactly when the pixel is white; the
// signed pack to bytes turns that bit into bit 7 (a negative 16-bit value
// saturates to -128, any other to at most 127). The permute and shuffle put
// the pixels in order with the first of each byte in bit 7.
template <typename Load>
__attribute__((target("avx2"))) inline uint32_t Bits32(const uint8_t* bgr) {
  const __m256i pick = Load::Pick();
  const __m256i ab =
      _mm256_packus_epi32(Sums8(Load::Lanes(bgr), pick), Sums8(Load::Lanes(bgr + 24), pick));
  const __m256i cd =
      _mm256_packus_epi32(Sums8(Load::Lanes(bgr + 48), pick), Sums8(Load::Lanes(bgr + 72), pick));
  const __m256i ordered = _mm256_permutevar8x32_epi32(_mm256_packs_epi16(ab, cd),
                                                      _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  const __m256i reversed = _mm256_shuffle_epi8(
      ordered, _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3,
                                2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8));
  return static_cast<uint32_t>(_mm256_movemask_epi8(reversed));
}

KESTRUNE_SIMD_ENTRY __attribute__((target("avx2"))) void Avx2Groups(const uint8_t* bgr,
                                                                    uint32_t groups,
                                                                    uint8_t* bits) {
  uint32_t g = 0;
  for (; g + 2 <= groups; g += 2, bgr += 96, bits += 4) {
    const uint32_t value = g == 0 ? Bits32<AtStart>(bgr) : Bits32<Behind>(bgr);
    std::memcpy(bits, &value, sizeof value);
  }
  if (g < groups) Ssse3Groups(bgr, 1, bits);  // AVX2 implies SSSE3
}

}  // namespace

ThresholdKernel Sse2Kernel() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2") ? Sse2Groups : nullptr;
}

ThresholdKernel Ssse3Kernel() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") ? Ssse3Groups : nullptr;
}

ThresholdKernel Avx2Kernel() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? Avx2Groups : nullptr;
}

ThresholdKernel NeonKernel() {
  return nullptr;
}

}  // namespace kestrune::bitmap

#elif defined(__aarch64__)
#include <arm_neon.h>

namespace kestrune::bitmap {
namespace {

// Every arm64 processor has NEON. A de-interleaving load puts the 16 pixels'
// first, second and third bytes in a vector each; their weighted sums fit 16
// bits with bit 15 set exactly for white, and each half's eight white bits,
// weighted 128 down to 1 and added across, make one byte of bits.
void NeonGroups(const uint8_t* bgr, uint32_t groups, uint8_t* bits) {
  const uint8x8_t place = {128, 64, 32, 16, 8, 4, 2, 1};
  for (uint32_t g = 0; g < groups; ++g, bgr += 48, bits += 2) {
    const uint8x16x3_t pixels = vld3q_u8(bgr);
    uint16x8_t low = vmull_u8(vget_low_u8(pixels.val[0]), vdup_n_u8(77));
    low = vmlal_u8(low, vget_low_u8(pixels.val[1]), vdup_n_u8(151));
    low = vmlal_u8(low, vget_low_u8(pixels.val[2]), vdup_n_u8(28));
    uint16x8_t high = vmull_high_u8(pixels.val[0], vdupq_n_u8(77));
    high = vmlal_high_u8(high, pixels.val[1], vdupq_n_u8(151));
    high = vmlal_high_u8(high, pixels.val[2], vdupq_n_u8(28));
    bits[0] = vaddv_u8(vmul_u8(vmovn_u16(vshrq_n_u16(low, 15)), place));
    bits[1] = vaddv_u8(vmul_u8(vmovn_u16(vshrq_n_u16(high, 15)), place));
  }
}

}  // namespace

ThresholdKernel Sse2Kernel() {
  return nullptr;
}
ThresholdKernel Ssse3Kernel() {
  return nullptr;
}
ThresholdKernel Avx2Kernel() {
  return nullptr;
}
ThresholdKernel NeonKernel() {
  return NeonGroups;
}

}  // namespace kestrune::bitmap

#else

namespace kestrune::bitmap {
ThresholdKernel Sse2Kernel() {
  return nullptr;
}
ThresholdKernel Ssse3Kernel() {
  return nullptr;
}
ThresholdKernel Avx2Kernel() {
  return nullptr;
}
ThresholdKernel NeonKernel() {
  return nullptr;
}
}  // namespace kestrune::bitmap

#endif
