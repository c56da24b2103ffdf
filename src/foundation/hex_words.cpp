#include "foundation/hex_words.hpp"

#include <span>

#include "foundation/bytes.hpp"
#include "foundation/cpu.hpp"
#include "foundation/output.hpp"

namespace lumpwright::foundation {

namespace {

#if defined(LUMPWRIGHT_X86_VECTORS)

// The four digits of each value, highest first, for four values: from the
// digits of their bytes in file order (low byte, then high byte), with leading
// zeros blanked but the last digit kept.
__attribute__((target("ssse3"))) __m128i fourValues(__m128i byteDigits) {
  const __m128i digits =
      _mm_shuffle_epi8(byteDigits, _mm_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
  // Each value's characters are one 32-bit lane, its first digit lowest: a digit
  // is blanked when it and all before it in its lane are zeros.
  __m128i zeros = _mm_cmpeq_epi8(digits, _mm_set1_epi8('0'));
  zeros = _mm_and_si128(zeros, _mm_or_si128(_mm_slli_epi32(zeros, 8), _mm_set1_epi32(0xff)));
  zeros = _mm_and_si128(zeros, _mm_or_si128(_mm_slli_epi32(zeros, 16), _mm_set1_epi32(0xffff)));
  zeros = _mm_and_si128(zeros, _mm_set1_epi32(0x00ffffff));
  return _mm_or_si128(_mm_andnot_si128(zeros, digits), _mm_and_si128(zeros, _mm_set1_epi8(' ')));
}

// With SSSE3 byte shuffles: all 32 digits at once, then spread out to leave a
// blank after each value; a shuffle index of -1 leaves a zero, which the blanks
// fill.
__attribute__((target("ssse3"))) char* writeEightVector(char* place, const std::uint8_t* bytes) {
  const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  // The digits of bytes 0 to 7, which hold values 0 to 3, then of bytes 8 to 15.
  __m128i firstBytes;
  __m128i lastBytes;
  hexDigitPairs(values, firstBytes, lastBytes);
  const __m128i first = fourValues(firstBytes);
  const __m128i second = fourValues(lastBytes);
  // Characters 0 to 15: values 0 to 2 and the first digit of value 3.
  const __m128i part0 =
      _mm_or_si128(_mm_shuffle_epi8(first, _mm_setr_epi8(0, 1, 2, 3, -1, 4, 5, 6, 7, -1, 8, 9, 10, 11, -1, 12)),
                   _mm_setr_epi8(0, 0, 0, 0, ' ', 0, 0, 0, 0, ' ', 0, 0, 0, 0, ' ', 0));
  // Characters 16 to 31: the rest of value 3, values 4 and 5, two digits of value 6.
  const __m128i part1 = _mm_or_si128(
      _mm_or_si128(
          _mm_shuffle_epi8(first, _mm_setr_epi8(13, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)),
          _mm_shuffle_epi8(second, _mm_setr_epi8(-1, -1, -1, -1, 0, 1, 2, 3, -1, 4, 5, 6, 7, -1, 8, 9))),
      _mm_setr_epi8(0, 0, 0, ' ', 0, 0, 0, 0, ' ', 0, 0, 0, 0, ' ', 0, 0));
  // Characters 32 to 39: the rest of value 6 and value 7.
  const __m128i part2 = _mm_or_si128(
      _mm_shuffle_epi8(second, _mm_setr_epi8(10, 11, -1, 12, 13, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1)),
      _mm_setr_epi8(0, 0, ' ', 0, 0, 0, 0, ' ', 0, 0, 0, 0, 0, 0, 0, 0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(place), part0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(place + 16), part1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(place + 32), part2);
  return place + 40;
}

#endif

}  // namespace

char* writeEightHexWordsPortable(char* place, const std::uint8_t* bytes) {
  const std::span<const std::uint8_t> values(bytes, 16);
  for (std::size_t i = 0; i < 8; ++i) {
    place = writeHex(place, readLe16(values, 2 * i), 4);
    *place++ = ' ';
  }
  return place;
}

char* writeEightHexWords(char* place, const std::uint8_t* bytes) {
#if defined(LUMPWRIGHT_X86_VECTORS)
  if (haveSsse3()) return writeEightVector(place, bytes);
#endif
  return writeEightHexWordsPortable(place, bytes);
}

}  // namespace lumpwright::foundation
