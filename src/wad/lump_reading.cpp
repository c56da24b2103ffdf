#include "wad/lump_reading.hpp"

#include <algorithm>

#include "foundation/number_text.hpp"

namespace lumpwright::wad {

// Every line of `heading`, the last one too, must close with a line end, as the next start is
// taken from it. On a mismatch `at` stays at the line that differed.
bool headingAt(std::span<const std::string_view> lines, std::size_t& at, std::string_view heading) {
  for (std::size_t start = 0; start < heading.size(); ++at) {
    const std::size_t end = heading.find('\n', start);
    if (at >= lines.size() || lines[at] != heading.substr(start, end - start)) return false;
    start = end + 1;
  }
  return true;
}

std::string hexValueError(std::string_view word) {
  // Eight hex digits fill 32 bits, so a word that passes this test can only have exceeded the
  // caller's limit; "123456789" counts as malformed.
  const bool digits = !word.empty() && word.size() <= 8 &&
                      std::all_of(word.begin(), word.end(), [](char c) { return foundation::hexDigitValue(c) >= 0; });
  return digits ? "value " + std::string(word) + " out of range" : "malformed number '" + std::string(word) + "'";
}

}  // namespace lumpwright::wad
