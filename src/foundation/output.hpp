#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace lumpwright::foundation {

// The lowercase hex digits, the one source of them in the program: the pairs
// below and the vector writers are built from it.
alignas(16) inline constexpr char hexDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                   '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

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

// Writes `value` in signed decimal at `place`, right-aligned with blanks to at
// least `width` characters ("%3d", "%ld"); returns the end. `place` must have
// room for the larger of `width` and 20 characters.
inline char* writeDecimal(char* place, std::int64_t value, std::size_t width) {
  auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::size_t count = decimalDigits(magnitude) + (value < 0 ? 1 : 0);
  if (count < width) {
    std::memset(place, ' ', width - count);
    place += width - count;
  }
  char* const end = place + count;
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
  if (value < 0) *--first = '-';
  return end;
}

// Thrown when standard output cannot be written; main reports it.
class WriteFailed : public std::exception {
 public:
  const char* what() const noexcept override { return "error writing standard output"; }
};

// The one writer of standard output. Everything the program prints passes through
// it, so the order of the text is the order in which it was produced: lines
// through a LineWriter, which builds on the room it gives, and bytes that are
// not lines (a PNG image) through text(). It sends
// large blocks to a pipe or file and whole lines to a terminal. A failed write
// throws WriteFailed; from then on nothing more is written, and every later
// write throws again, so that main learns of it also when the failure happened
// while another error was on its way there.
class Output {
 public:
  static Output& standard() { return *instance; }

  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Bytes as they are; a block larger than the buffer is not copied.
  void text(std::string_view text) {
    if (text.size() > capacity_ - used_) {
      // A text larger than the buffer goes straight out after what is buffered.
      if (text.size() > capacity_) return writeThrough(text);
      makeRoom(text.size());
    }
    text.copy(buffer_.get() + used_, text.size());
    used_ += text.size();
    if (lineByLine_) flushIfLineEnded();
  }
  // Room for `size` more bytes that the caller writes at the returned place and
  // then commits; LineWriter builds on it.
  char* reserve(std::size_t size) {
    if (size > capacity_ - used_) makeRoom(size);
    return buffer_.get() + used_;
  }
  // The same room, extended to all of the buffer that is free.
  std::span<char> space(std::size_t size) {
    char* const start = reserve(size);
    return {start, buffer_.get() + capacity_};
  }
  void commit(std::size_t size) {
    used_ += size;
    if (lineByLine_) flushIfLineEnded();
  }

  // Writes out what is buffered; throws WriteFailed when that fails or a write
  // failed before.
  void flush();
  // Whether every line goes out as soon as it ends (standard output is a terminal).
  bool lineByLine() const { return lineByLine_; }
  // How many bytes have been searched for a line end so far, line by line;
  // tests show with it that each byte is searched once.
  std::uint64_t bytesSearchedForLineEnds() const { return searchedInAll_; }

  // Tests collect the text in a string instead of standard output; an empty
  // pointer sends it to standard output again.
  void captureInto(std::string* target);
  // Sends every flushed block to `sink` instead (test and fuzz harnesses); an
  // empty function sends it to standard output again.
  using Sink = std::function<void(std::string_view block)>;
  // `lineByLine` makes the sink get each line as it ends, as a terminal does.
  void redirect(Sink sink, bool lineByLine = false);

 private:
  Output();
  // Made before main and never destroyed, so that it serves any code that runs
  // before or after main.
  static Output* const instance;
  void makeRoom(std::size_t size);
  void writeThrough(std::string_view text);
  void flushIfLineEnded();
  void writeOut(const char* data, std::size_t size);

  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  // The buffered bytes before this one hold no line end: each byte is searched
  // once, however many small pieces a long line is written in.
  std::size_t searched_ = 0;
  std::uint64_t searchedInAll_ = 0;
  bool lineByLine_ = false;
  bool failed_ = false;
  Sink sink_;
};

inline Output& out() { return Output::standard(); }

}  // namespace lumpwright::foundation
