#include "wad/hex_line.hpp"

#include <bit>
#include <cstring>

#include "foundation/cpu.hpp"
#include "foundation/output.hpp"

namespace lumpwright::wad {

namespace {

// The two hex digits of `byte` and a blank, as the lowest three bytes of a
// little-endian word.
std::uint64_t hexText(std::uint8_t byte) {
  std::uint16_t pair;
  std::memcpy(&pair, foundation::hexPairs.of(byte), sizeof pair);
  return pair | (std::uint64_t{' '} << 16);
}

// The character shown for a byte: the byte itself from blank to tilde, else a
// period.
constexpr char shown(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7e ? static_cast<char>(byte) : '.'; }

// The characters shown for eight bytes at once. Each byte is worked on alone, in
// its own eight bits, so the order of the bytes in the word does not matter.
std::uint64_t shownEight(std::uint64_t bytes) {
  constexpr std::uint64_t high = 0x8080808080808080u;
  const std::uint64_t low7 = bytes & ~high;
  const std::uint64_t fromBlank = (low7 + 0x6060606060606060u) & high;  // the low seven bits are 0x20 or more
  const std::uint64_t pastTilde = (low7 + 0x0101010101010101u) & high;  // ... and 0x7f
  const std::uint64_t printable = fromBlank & ~pastTilde & ~bytes & high;
  const std::uint64_t keep = (printable >> 7) * 0xff;
  return (bytes & keep) | (0x2e2e2e2e2e2e2e2eu & ~keep);
}

char* writeOffset(char* place, std::uint32_t offset) {
  place = foundation::writeHex(place, offset, 8);
  *place++ = ':';
  *place++ = ' ';
  return place;
}

#if defined(LUMPWRIGHT_X86_VECTORS)

// A whole line with SSSE3 byte shuffles: the digits of all sixteen bytes at
// once, spread over the 48 characters of the hex part with a blank after each
// pair; a shuffle index of -1 leaves a zero there, which the blanks fill.
__attribute__((target("ssse3"))) char* writeWholeLineVector(char* place, std::uint32_t offset,
                                                            const std::uint8_t* bytes) {
  place = writeOffset(place, offset);
  const __m128i line = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  __m128i first;   // the digits of bytes 0 to 7
  __m128i second;  // and of bytes 8 to 15
  foundation::hexDigitPairs(line, first, second);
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

#endif

}  // namespace

char* writeHexLinePortable(char* place, std::uint32_t offset, std::span<const std::uint8_t> line) {
  place = writeOffset(place, offset);
  std::size_t i = 0;
  // Two bytes' texts at a time: "xx xx " in one store.
  for (; std::endian::native == std::endian::little && i + 2 <= line.size(); i += 2) {
    const std::uint64_t pair = hexText(line[i]) | (hexText(line[i + 1]) << 24);
    std::memcpy(place, &pair, sizeof pair);
    place += 6;
  }
  for (; i < line.size(); ++i) {
    std::memcpy(place, foundation::hexPairs.of(line[i]), 2);
    place[2] = ' ';
    place += 3;
  }
  std::memset(place, ' ', 4);
  place += 4;
  if (line.size() == hexLineBytes) {
    for (std::size_t j = 0; j < hexLineBytes; j += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, line.data() + j, sizeof eight);
      eight = shownEight(eight);
      std::memcpy(place, &eight, sizeof eight);
      place += 8;
    }
  } else {
    for (const std::uint8_t byte : line) *place++ = shown(byte);
  }
  *place++ = '\n';
  return place;
}

void writeHexLine(foundation::LineWriter& writer, std::uint32_t offset, std::span<const std::uint8_t> line) {
  writer.field(hexLineRoom, [&](char* place) { return writeHexLine(place, offset, line); }).lineEnded();
}

char* writeHexLine(char* place, std::uint32_t offset, std::span<const std::uint8_t> line) {
#if defined(LUMPWRIGHT_X86_VECTORS)
  if (line.size() == hexLineBytes && foundation::haveSsse3()) return writeWholeLineVector(place, offset, line.data());
#endif
  return writeHexLinePortable(place, offset, line);
}

}  // namespace lumpwright::wad
