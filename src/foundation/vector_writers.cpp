#include "foundation/vector_writers.hpp"

// These two paths pay for themselves; nothing else in the program has a vector
// version. Interleaved runs with and without them (medians of 15 to 21 runs of
// the commands bench/run times, on a machine shared with other builds):
//   eightHexWords: `lumpwright freedoom2.wad blockmap` 34 against 43 ms (26%
//   faster), freedoom1.wad 45 against 57 ms, bench/run's 256 MiB WAD 155
//   against 236 ms.
//   hexDumpLine: `lumpwright freedm.wad full` 98 against 113 ms (16% faster;
//   freedoom1 and freedoom2 7%), a 64 MiB hex dump 114 against 179 ms.

#include <cstring>

#include "foundation/number_text.hpp"

#if defined(__x86_64__) || defined(__i386__)

#include <tmmintrin.h>

namespace lumpwright::foundation::vectors {

namespace {

// The two lowercase hex digits of each of 16 bytes, the higher first: those of
// bytes 0 to 7 in `first`, those of bytes 8 to 15 in `second`.
__attribute__((target("ssse3"))) void hexDigitPairs(__m128i bytes, __m128i& first, __m128i& second) {
  const __m128i nibble = _mm_set1_epi8(0x0f);
  const __m128i digits = _mm_load_si128(reinterpret_cast<const __m128i*>(hexDigits));
  const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble));
  const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(bytes, nibble));
  first = _mm_unpacklo_epi8(high, low);
  second = _mm_unpackhi_epi8(high, low);
}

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

}  // namespace

bool detect() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}

// All 32 digits at once, then spread out to leave a blank after each value; a
// shuffle index of -1 leaves a zero, which the blanks fill.
__attribute__((target("ssse3"))) char* eightHexWords(char* place, const std::uint8_t* bytes) {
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

// The digits of all sixteen bytes at once, spread over the 48 characters of the
// hex part with a blank after each pair; a shuffle index of -1 leaves a zero
// there, which the blanks fill.
// The offset is written here too, where the compiler may use SSSE3 for it.
__attribute__((target("ssse3"))) char* hexDumpLine(char* place, std::uint32_t offset, const std::uint8_t* bytes) {
  place = writeHex(place, offset, 8);
  *place++ = ':';
  *place++ = ' ';
  const __m128i line = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  __m128i first;   // the digits of bytes 0 to 7
  __m128i second;  // and of bytes 8 to 15
  hexDigitPairs(line, first, second);
  // Characters 0 to 15: bytes 0 to 4 and the first digit of byte 5.
  const __m128i part0 =
      _mm_or_si128(_mm_shuffle_epi8(first, _mm_setr_epi8(0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1, 10)),
                   _mm_setr_epi8(0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0));
  // Characters 16 to 31: the rest of byte 5, bytes 6 to 9, the digits of byte 10.
  const __m128i part1 = _mm_or_si128(
      _mm_or_si128(
          _mm_shuffle_epi8(first, _mm_setr_epi8(11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1)),
          _mm_shuffle_epi8(second, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, -1, 2, 3, -1, 4, 5))),
      _mm_setr_epi8(0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0));
  // Characters 32 to 47: the blank after byte 10, bytes 11 to 15.
  const __m128i part2 =
      _mm_or_si128(_mm_shuffle_epi8(second, _mm_setr_epi8(-1, 6, 7, -1, 8, 9, -1, 10, 11, -1, 12, 13, -1, 14, 15, -1)),
                   _mm_setr_epi8(' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' '));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(place), part0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(place + 16), part1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(place + 32), part2);
  std::memset(place + 48, ' ', 4);
  // Signed comparisons: bytes from 0x80 on are below 0x20.
  const __m128i printable =
      _mm_and_si128(_mm_cmpgt_epi8(line, _mm_set1_epi8(0x1f)), _mm_cmpgt_epi8(_mm_set1_epi8(0x7f), line));
  const __m128i characters =
      _mm_or_si128(_mm_and_si128(printable, line), _mm_andnot_si128(printable, _mm_set1_epi8('.')));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(place + 52), characters);
  place[68] = '\n';
  return place + 69;
}

}  // namespace lumpwright::foundation::vectors

#else

namespace lumpwright::foundation::vectors {

bool detect() { return false; }
char* eightHexWords(char* place, const std::uint8_t*) { return place; }
char* hexDumpLine(char* place, std::uint32_t, const std::uint8_t*) { return place; }

}  // namespace lumpwright::foundation::vectors

#endif
