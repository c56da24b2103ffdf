#pragma once

// The number formats of the program, the one place where numbers become text:
// the line writer, the vector writers and the few texts built before they are
// written all use the writers here.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace lumpwright::foundation {

// The lowercase hex digits, the one source of them in the program: the pairs
// below and the vector writers are built from it.
alignas(16) inline constexpr char hexDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                   '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
// The uppercase ones, for the bytes that a file name spells in hex.
inline constexpr char upperHexDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                            '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

// The value of each character as a hex digit of either case, or -1.
struct HexDigitValues {
  std::int8_t values[256];
  constexpr HexDigitValues() : values() {
    for (std::int8_t& value : values) value = -1;
    for (std::int8_t digit = 0; digit < 16; ++digit) {
      values[static_cast<unsigned char>(hexDigits[digit])] = digit;
      values[static_cast<unsigned char>(upperHexDigits[digit])] = digit;
    }
  }
};
inline constexpr HexDigitValues hexDigitValues;

// The value of a hex digit of either case, or -1 for any other character: the
// readers of the text written here use it.
constexpr int hexDigitValue(char digit) { return hexDigitValues.values[static_cast<unsigned char>(digit)]; }

// A hex number of 1 to 16 digits of either case, the whole text; nothing when
// it is not one.
constexpr std::optional<std::uint64_t> readHexNumber(std::string_view text) {
  if (text.empty() || text.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = hexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return value;
}

// A decimal number of one digit or more, the whole text, without a sign;
// nothing when it is not one or does not fit in 64 bits.
constexpr std::optional<std::uint64_t> readDecimalNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// How a number field of a rendering reads: hex digits, or a decimal with a
// trailing period as the dump's header defines them ("65344.", "-192."), the
// whole text.
enum class FieldNumber { Read, Malformed, OutOfRange };

// Reads `word` into `value`, which it leaves alone unless it reads. A field of
// `bits` bits (8, 16 or 32) takes hex from 0 and decimals from -2^(bits-1),
// a negative one as its two's complement, up to `largest`.
constexpr FieldNumber readFieldNumber(std::string_view word, unsigned bits, std::uint32_t largest,
                                      std::uint32_t& value) {
  if (!word.empty() && word.back() == '.') {
    word.remove_suffix(1);
    const bool negative = !word.empty() && word.front() == '-';
    if (negative) word.remove_prefix(1);
    const std::optional<std::uint64_t> magnitude = word.size() <= 11 ? readDecimalNumber(word) : std::nullopt;
    if (!magnitude) return FieldNumber::Malformed;
    const std::uint64_t span = std::uint64_t{1} << bits;
    if (negative && *magnitude != 0) {
      if (*magnitude > span / 2) return FieldNumber::OutOfRange;
      const std::uint64_t pattern = span - *magnitude;
      if (pattern > largest) return FieldNumber::OutOfRange;
      value = static_cast<std::uint32_t>(pattern);
      return FieldNumber::Read;
    }
    if (*magnitude > largest) return FieldNumber::OutOfRange;
    value = static_cast<std::uint32_t>(*magnitude);
    return FieldNumber::Read;
  }
  const std::optional<std::uint64_t> number = word.size() <= 8 ? readHexNumber(word) : std::nullopt;
  if (!number) return FieldNumber::Malformed;
  if (*number > largest) return FieldNumber::OutOfRange;
  value = static_cast<std::uint32_t>(*number);
  return FieldNumber::Read;
}

// "00" to "ff": a byte prints as one copy of two characters.
struct HexPairs {
  char pairs[512];
  constexpr HexPairs() : pairs() {
    for (std::size_t i = 0; i < 256; ++i) {
      pairs[2 * i] = hexDigits[i >> 4];
      pairs[2 * i + 1] = hexDigits[i & 15];
    }
  }
  constexpr const char* of(std::uint8_t value) const { return pairs + 2 * std::size_t{value}; }
};
inline constexpr HexPairs hexPairs;

// The hex digits of `value` as characters in memory order, the lowest
// `digits` (4 or 8) of them, with the first `blanks` (fewer than `digits`)
// turned into blanks. Built in a register and stored once, without a branch.
template <typename Word>
inline Word hexWord(std::uint32_t value, unsigned blanks) {
  constexpr unsigned digits = sizeof(Word);
  Word word = 0;
  for (unsigned pair = 0; pair < digits / 2; ++pair) {
    std::uint16_t text;
    std::memcpy(&text, hexPairs.of(static_cast<std::uint8_t>(value >> (8 * (digits / 2 - 1 - pair)))), 2);
    // Pair 0 holds the highest digits and comes first in memory.
    const unsigned shift = std::endian::native == std::endian::little ? 16 * pair : 16 * (digits / 2 - 1 - pair);
    word |= static_cast<Word>(static_cast<Word>(text) << shift);
  }
  constexpr Word allBlank = static_cast<Word>(0x2020202020202020u);
  const Word mask = std::endian::native == std::endian::little
                        ? static_cast<Word>((Word{1} << (8 * blanks)) - 1)
                        : static_cast<Word>(~(static_cast<Word>(~Word{0}) >> (8 * blanks)));
  return static_cast<Word>((word & static_cast<Word>(~mask)) | (allBlank & mask));
}

// Writes `value` in lowercase hexadecimal at `place`, right-aligned with blanks
// to at least `width` characters ("%4x"); returns the end. `place` must have
// room for the larger of `width` and 8 characters.
inline char* writeHex(char* place, std::uint32_t value, std::size_t width) {
  // Leading zero digits; the lowest digit stays, also for 0.
  if (width == 2 && value <= 0xff) {
    // The "%2x" of a byte: a blank before a single digit.
    const char* pair = hexPairs.of(static_cast<std::uint8_t>(value));
    place[0] = value < 16 ? ' ' : pair[0];
    place[1] = pair[1];
    return place + 2;
  }
  const auto zeros = static_cast<unsigned>(std::countl_zero(value | 1)) / 4;
  if (width == 4 && value <= 0xffff) {
    // The common "%4x" of a 16-bit value.
    const std::uint32_t word = hexWord<std::uint32_t>(value, zeros - 4);
    std::memcpy(place, &word, sizeof word);
    return place + 4;
  }
  if (width == 8) {
    const std::uint64_t word = hexWord<std::uint64_t>(value, zeros);
    std::memcpy(place, &word, sizeof word);
    return place + 8;
  }
  char digits[8];
  const std::uint64_t word = hexWord<std::uint64_t>(value, 0);
  std::memcpy(digits, &word, sizeof word);
  const std::size_t count = 8 - zeros;
  if (count < width) {
    std::memset(place, ' ', width - count);
    place += width - count;
  }
  std::memcpy(place, digits + zeros, count);
  return place + count;
}

// Writes `value` in lowercase hexadecimal at `place` with leading zeros to at
// least `width` characters ("%06x"); returns the end. `place` must have room
// for the larger of `width` and 8 characters.
inline char* writeHexWithZeros(char* place, std::uint32_t value, std::size_t width) {
  if (width > 8) {
    std::memset(place, '0', width - 8);
    place += width - 8;
    width = 8;
  }
  const std::size_t count = 8 - static_cast<unsigned>(std::countl_zero(value | 1)) / 4;
  const std::size_t shown = count > width ? count : width;
  char digits[8];
  const std::uint64_t word = hexWord<std::uint64_t>(value, 0);
  std::memcpy(digits, &word, sizeof word);
  std::memcpy(place, digits + 8 - shown, shown);
  return place + shown;
}

// "00" to "99": two decimal digits print as one copy.
struct DecimalPairs {
  char pairs[200];
  constexpr DecimalPairs() : pairs() {
    for (std::size_t i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
  constexpr const char* of(std::uint64_t value) const { return pairs + 2 * value; }
};
inline constexpr DecimalPairs decimalPairs;

// How many decimal digits `value` has, without a division: the bit length gives
// the count or one less.
inline unsigned decimalDigits(std::uint64_t value) {
  // 10 to the power of 0 to 19.
  static constexpr auto powers = [] {
    std::array<std::uint64_t, 20> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i) table[i] = 10 * table[i - 1];
    return table;
  }();
  // 0 has one digit like 1; setting the lowest bit never reaches a power of ten.
  value |= 1;
  // 1233 / 4096 is just below log10(2).
  const unsigned guess = (static_cast<unsigned>(std::bit_width(value)) * 1233) >> 12;
  return guess + (value >= powers[guess] ? 1 : 0);
}

// Writes the decimal digits of `magnitude` so that they end at `end`; returns
// where they begin.
inline char* writeDigitsEndingAt(char* end, std::uint64_t magnitude) {
  char* first = end;
  while (magnitude >= 100) {
    first -= 2;
    std::memcpy(first, decimalPairs.of(magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    first -= 2;
    std::memcpy(first, decimalPairs.of(magnitude), 2);
  } else {
    *--first = static_cast<char>('0' + magnitude);
  }
  return first;
}

// Writes `value` in signed decimal at `place`, right-aligned with blanks to at
// least `width` characters ("%3d", "%ld"); returns the end. `place` must have
// room for the larger of `width` and 20 characters.
inline char* writeDecimal(char* place, std::int64_t value, std::size_t width) {
  const auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::size_t count = decimalDigits(magnitude) + (value < 0 ? 1 : 0);
  if (count < width) {
    std::memset(place, ' ', width - count);
    place += width - count;
  }
  char* const end = place + count;
  char* const first = writeDigitsEndingAt(end, magnitude);
  if (value < 0) first[-1] = '-';
  return end;
}

// Writes `value` in unsigned decimal at `place`, without padding ("%u");
// returns the end. `place` must have room for 10 characters. A value below
// 10,000, as nearly every sector number of a REJECT set is, takes neither the
// digit count nor the loop (bench/reject: the printing of freedoom2's areas
// takes about a third fewer instructions).
inline char* writeUnsignedDecimal(char* place, std::uint32_t value) {
  if (value < 10) {
    *place = static_cast<char>('0' + value);
    return place + 1;
  }
  if (value < 100) {
    std::memcpy(place, decimalPairs.of(value), 2);
    return place + 2;
  }
  if (value < 1000) {
    *place = static_cast<char>('0' + value / 100);
    std::memcpy(place + 1, decimalPairs.of(value % 100), 2);
    return place + 3;
  }
  if (value < 10000) {
    std::memcpy(place, decimalPairs.of(value / 100), 2);
    std::memcpy(place + 2, decimalPairs.of(value % 100), 2);
    return place + 4;
  }
  char* const end = place + decimalDigits(value);
  writeDigitsEndingAt(end, value);
  return end;
}

// `value` in unsigned decimal ("%llu"), for a message or a name that is built
// before it is written.
inline std::string decimalText(std::uint64_t value) {
  char digits[20];
  char* const end = digits + decimalDigits(value);
  writeDigitsEndingAt(end, value);
  return std::string(digits, end);
}

// For each byte, "%2x " and one more blank, from the pairs of hex digits: the
// pixels of pictures are written as one four-byte copy each.
struct PaddedHexBytes {
  char texts[256][4];
  constexpr PaddedHexBytes() : texts() {
    for (int byte = 0; byte < 256; ++byte) {
      const char* pair = hexPairs.of(static_cast<std::uint8_t>(byte));
      texts[byte][0] = byte < 16 ? ' ' : pair[0];
      texts[byte][1] = pair[1];
      texts[byte][2] = ' ';
      texts[byte][3] = ' ';
    }
  }
  constexpr const char* of(std::uint8_t byte) const { return texts[byte]; }
};
inline constexpr PaddedHexBytes paddedHexBytes;

}  // namespace lumpwright::foundation
