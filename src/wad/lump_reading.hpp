#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumpwright::wad {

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

// The words of a line, split at blanks.
std::vector<std::string_view> wordsOf(std::string_view line);

// Whether the lines from `at` are those of `heading` (its lines joined by line
// ends); moves `at` past them when they are.
bool headingAt(std::span<const std::string_view> lines, std::size_t& at, std::string_view heading);

// Reads `word` as a hex value of at most `largest` into `value`; the error's
// text when it is not one, else an empty text.
std::string readHexValue(std::string_view word, std::uint32_t largest, std::uint32_t& value);

}  // namespace lumpwright::wad
