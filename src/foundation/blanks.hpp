#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace lumpwright::foundation {

namespace blanks_detail {

constexpr std::uint64_t allBlanks = 0x2020202020202020u;

// Eight characters from `at` in one word, the first in its lowest byte.
inline std::uint64_t eightAt(const char* at) {
  std::uint64_t eight = 0;
  std::memcpy(&eight, at, sizeof eight);
  if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
  return eight;
}

}  // namespace blanks_detail

// The first character from `at` on that is no blank, or `end`. Runs of blanks
// are passed eight characters at a time.
inline const char* pastBlanks(const char* at, const char* end) {
  while (end - at >= 8) {
    const std::uint64_t other = blanks_detail::eightAt(at) ^ blanks_detail::allBlanks;
    if (other != 0) return at + std::countr_zero(other) / 8;
    at += 8;
  }
  while (at != end && *at == ' ') ++at;
  return at;
}

// The first blank from `at` on, or `end`, looked for eight characters at a
// time.
inline const char* toBlank(const char* at, const char* end) {
  while (end - at >= 8) {
    const std::uint64_t other = blanks_detail::eightAt(at) ^ blanks_detail::allBlanks;
    // A byte of `other` is zero where a blank stands; the lowest flagged byte
    // is the first such one (a borrow only flags bytes above a zero).
    const std::uint64_t zeros = (other - 0x0101010101010101u) & ~other & 0x8080808080808080u;
    if (zeros != 0) return at + std::countr_zero(zeros) / 8;
    at += 8;
  }
  while (at != end && *at != ' ') ++at;
  return at;
}

}  // namespace lumpwright::foundation
