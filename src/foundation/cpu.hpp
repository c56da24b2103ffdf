#pragma once

// What the processor offers beyond the baseline, and the step the vector
// writers share, for the few writers that have a vector version beside their
// portable one.

#if defined(__x86_64__) || defined(__i386__)
#define LUMPWRIGHT_X86_VECTORS 1

#include <tmmintrin.h>

#include "foundation/output.hpp"

namespace lumpwright::foundation {

// Whether the processor runs SSSE3 (byte shuffles); asked once.
inline bool haveSsse3() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return have;
}

// The two lowercase hex digits of each of 16 bytes, the higher first: those of
// bytes 0 to 7 in `first`, those of bytes 8 to 15 in `second`.
__attribute__((target("ssse3"))) inline void hexDigitPairs(__m128i bytes, __m128i& first, __m128i& second) {
  const __m128i nibble = _mm_set1_epi8(0x0f);
  const __m128i digits = _mm_load_si128(reinterpret_cast<const __m128i*>(hexDigits));
  const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble));
  const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(bytes, nibble));
  first = _mm_unpacklo_epi8(high, low);
  second = _mm_unpackhi_epi8(high, low);
}

}  // namespace lumpwright::foundation

#endif
