#pragma once

#include <cstddef>
#include <string>
#include <utility>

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

}  // namespace lumpwright::wad
