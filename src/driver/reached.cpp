/*
 * Finds the stretches of a file that no recorded span covers, by sweeping the spans in order of
 * start, and writes 64-bit values in hex.
 */
#include "driver/reached.hpp"

#include <algorithm>
#include <string_view>

#include "foundation/number_text.hpp"

namespace lumpwright::driver {

std::vector<std::pair<std::uint64_t, std::uint64_t>> Reached::gaps(std::uint64_t size) {
  std::sort(spans_.begin(), spans_.end());
  std::vector<std::pair<std::uint64_t, std::uint64_t>> result;
  std::uint64_t covered = 0;
  for (const auto& [start, end] : spans_) {
    if (start > covered) result.emplace_back(covered, std::min(start, size));
    // The maximum keeps a span inside an earlier one, such as [10, 20) after [0, 50), from pulling
    // the mark back.
    covered = std::max(covered, end);
    if (covered >= size) break;
  }
  if (covered < size) result.emplace_back(covered, size);
  return result;
}

void writeHex64(foundation::LineWriter& line, std::uint64_t value) {
  const auto high = static_cast<std::uint32_t>(value >> 32);
  if (high == 0) {
    line.hex(static_cast<std::uint32_t>(value), 0);
    return;
  }
  line.hex(high, 0);
  char digits[8];
  // The low half keeps its zeros: 0x100000002 is 1, then 00000002.
  foundation::writeHexWithZeros(digits, static_cast<std::uint32_t>(value), 8);
  line.text(std::string_view(digits, 8));
}

}  // namespace lumpwright::driver
