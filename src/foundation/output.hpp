#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lumpwright::foundation {

// "00" to "ff": a byte prints as one copy of two characters.
struct HexPairs {
  char pairs[512];
  constexpr HexPairs() : pairs() {
    constexpr char digits[] = "0123456789abcdef";
    for (int i = 0; i < 256; ++i) {
      pairs[2 * i] = digits[i >> 4];
      pairs[2 * i + 1] = digits[i & 15];
    }
  }
  constexpr const char* of(std::uint8_t value) const { return pairs + 2 * value; }
};
inline constexpr HexPairs hexPairs;

// Writes `value` in lowercase hexadecimal at `place`, right-aligned with blanks
// to at least `width` characters ("%4x"); returns the end. `place` must have
// room for the larger of `width` and 8 characters.
inline char* writeHex(char* place, std::uint32_t value, std::size_t width) {
  if (width == 4 && value <= 0xffff) {
    // The common "%4x" of a 16-bit value: four characters, leading zeros blanked.
    std::memcpy(place, hexPairs.of(static_cast<std::uint8_t>(value >> 8)), 2);
    std::memcpy(place + 2, hexPairs.of(static_cast<std::uint8_t>(value)), 2);
    const int zeros = value == 0 ? 3 : std::countl_zero(static_cast<std::uint16_t>(value)) / 4;
    std::memset(place, ' ', static_cast<std::size_t>(zeros));
    return place + 4;
  }
  char digits[8];
  std::memcpy(digits, hexPairs.of(static_cast<std::uint8_t>(value >> 24)), 2);
  std::memcpy(digits + 2, hexPairs.of(static_cast<std::uint8_t>(value >> 16)), 2);
  std::memcpy(digits + 4, hexPairs.of(static_cast<std::uint8_t>(value >> 8)), 2);
  std::memcpy(digits + 6, hexPairs.of(static_cast<std::uint8_t>(value)), 2);
  const std::size_t count = value == 0 ? 1 : static_cast<std::size_t>((32 - std::countl_zero(value) + 3) / 4);
  if (count < width) {
    std::memset(place, ' ', width - count);
    place += width - count;
  }
  std::memcpy(place, digits + 8 - count, count);
  return place + count;
}

// Writes `value` in signed decimal at `place`, right-aligned with blanks to at
// least `width` characters ("%3d", "%ld"); returns the end. `place` must have
// room for the larger of `width` and 20 characters.
inline char* writeDecimal(char* place, std::int64_t value, std::size_t width) {
  char digits[20];
  char* const end = digits + sizeof digits;
  char* first = end;
  auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--first = '-';
  const auto count = static_cast<std::size_t>(end - first);
  if (count < width) {
    std::memset(place, ' ', width - count);
    place += width - count;
  }
  std::memcpy(place, first, count);
  return place + count;
}

// The one writer of standard output. Everything the program prints passes through
// it, so the order of the text is the order in which it was produced. It sends
// large blocks to a pipe or file and whole lines to a terminal. A failed write
// ends the program with status 4.
class Output {
 public:
  static Output& standard() { return *instance; }

  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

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
  void character(char character) {
    if (used_ == capacity_) makeRoom(1);
    buffer_[used_++] = character;
    if (lineByLine_ && character == '\n') flush();
  }
  void endLine() { character('\n'); }

  // Lowercase hexadecimal, right-aligned with blanks to at least `width` ("%4x").
  void hex(std::uint32_t value, int width);
  // Lowercase hexadecimal with leading zeros to at least `width` ("%06lx").
  void hexZeroPadded(std::uint32_t value, int width);
  // Two lowercase hexadecimal digits ("%02x").
  void hexByte(std::uint8_t value) {
    char* place = reserve(2);
    place[0] = hexPairs.of(value)[0];
    place[1] = hexPairs.of(value)[1];
    used_ += 2;
  }
  // Signed decimal, right-aligned with blanks to at least `width` ("%3d", "%ld").
  void decimal(std::int64_t value, int width = 0);
  // Text filled with blanks on the right to `width` ("%-12s").
  void leftAligned(std::string_view text, int width);
  // Text filled with blanks on the left to `width` ("%8s").
  void rightAligned(std::string_view text, int width);
  void blanks(int count);

  // Room for `size` more bytes that the caller writes at the returned place and
  // then commits; for the few loops that assemble whole lines themselves.
  char* reserve(std::size_t size) {
    if (size > capacity_ - used_) makeRoom(size);
    return buffer_.get() + used_;
  }
  void commit(std::size_t size) {
    used_ += size;
    if (lineByLine_) flushIfLineEnded();
  }

  void flush();

  // Tests collect the text in a string instead of standard output; an empty
  // pointer sends it to standard output again.
  void captureInto(std::string* target);
  // Sends every flushed block to `sink` instead (test and fuzz harnesses); an
  // empty function sends it to standard output again.
  using Sink = std::function<void(std::string_view block)>;
  void redirect(Sink sink);

 private:
  Output();
  // Made before main and never destroyed: the program may end from anywhere
  // through exitProgram.
  static Output* const instance;
  void makeRoom(std::size_t size);
  void writeThrough(std::string_view text);
  void flushIfLineEnded();
  void writeOut(const char* data, std::size_t size);

  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool lineByLine_ = false;
  Sink sink_;
};

inline Output& out() { return Output::standard(); }

// Flushes standard output and ends the program with `status`.
[[noreturn]] void exitProgram(int status);

// Harnesses that run the dump in their own process replace the ending of the
// program; the handler must not return (it throws or exits).
using ExitHandler = void (*)(int status);
void setExitHandler(ExitHandler handler);

}  // namespace lumpwright::foundation
