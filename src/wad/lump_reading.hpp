#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/blanks.hpp"
#include "foundation/number_text.hpp"

namespace lumpwright::wad {

// Every line that a source text adds to the dump below its header begins so:
// the builder's own lines and those a format's rendering takes in a source.
inline constexpr std::string_view sourceLinePrefix = "// source: ";

// What the lines of one lump's rendering stand for, as a format module reads
// them back: whether they are of its form at all (their heading is its own),
// and then the lump's bytes, or the first line (from 0) that is wrong and why.
struct LumpReading {
  bool matched = false;
  std::string bytes;
  std::size_t errorLine = 0;
  std::string error;

  // Records what is wrong on `line`, for `return reading.failed(...)`.
  LumpReading& failed(std::size_t line, std::string why) {
    errorLine = line;
    error = std::move(why);
    return *this;
  }
};

// Whether the rendering of a whole lump reads back into its bytes, as its
// format knows from the bytes alone: as the dump writes it, with the lines
// its source adds, or not known, when the source reads the rendering back to
// see.
enum class Exactness : std::uint8_t { Unknown, AsDumped, WithSourceLines };

// The words of a line, split at blanks, one at a time, for a range-for or by
// next(). Rows of tables are read by their columns with the rest.
class Words {
 public:
  explicit Words(std::string_view line) : line_(line) {}

  // The next word, empty at the end of the line.
  std::string_view next() {
    const char* const end = line_.data() + line_.size();
    const char* const start = foundation::pastBlanks(line_.data() + at_, end);
    const char* const after = foundation::toBlank(start, end);
    at_ = static_cast<std::size_t>(after - line_.data());
    return {start, static_cast<std::size_t>(after - start)};
  }
  // Where the next word is looked for.
  std::size_t at() const { return at_; }
  // Passes blanks up to character `end`.
  void skipBlanks(std::size_t end) {
    const char* const limit = line_.data() + std::min(end, line_.size());
    if (line_.data() + at_ < limit)
      at_ = static_cast<std::size_t>(foundation::pastBlanks(line_.data() + at_, limit) - line_.data());
  }
  // Whether the next `width` characters are blanks or lie past the line's end;
  // if so, they are passed over.
  bool passBlankColumn(std::size_t width) {
    const std::size_t end = std::min(line_.size(), at_ + width);
    if (line_.find_first_not_of(' ', at_) < end) return false;
    at_ = end;
    return true;
  }

  struct End {};
  class Iterator {
   public:
    explicit Iterator(Words& words) : words_(&words), word_(words.next()) {}
    std::string_view operator*() const { return word_; }
    Iterator& operator++() {
      word_ = words_->next();
      return *this;
    }
    bool operator!=(End) const { return !word_.empty(); }

   private:
    Words* words_;
    std::string_view word_;
  };
  Iterator begin() { return Iterator(*this); }
  static End end() { return {}; }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
};

// Whether the lines from `at` are those of `heading` (its lines joined by line
// ends); moves `at` past them when they are.
bool headingAt(std::span<const std::string_view> lines, std::size_t& at, std::string_view heading);

// Reads `word`, hex or a decimal with a trailing period, as a value of at most
// `largest` (0xfe, 0xff, 0xffff or 0xffffffff: a field of 8, 16 or 32 bits)
// into `value`; the error's text when it is not one (naming `field` when one
// is given), else an empty text.
std::string readValue(std::string_view word, std::uint32_t largest, std::uint32_t& value, std::string_view field = {});

// The same, inline for hex digits in range, as pictures read every pixel with
// it; anything else is read out of line.
inline std::string readHexValue(std::string_view word, std::uint32_t largest, std::uint32_t& value) {
  if (word.empty() || word.size() > 8) return readValue(word, largest, value);
  std::uint32_t number = 0;
  for (const char c : word) {
    const int digit = foundation::hexDigitValue(c);
    if (digit < 0) return readValue(word, largest, value);
    number = number << 4 | static_cast<std::uint32_t>(digit);
  }
  if (number > largest) return readValue(word, largest, value);
  value = number;
  return {};
}

}  // namespace lumpwright::wad
