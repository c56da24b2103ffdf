/*
 * Matches heading lines and turns number words into values or error texts for the modules that
 * read a rendering back.
 */
#include "wad/lump_reading.hpp"

#include <algorithm>

#include "foundation/number_text.hpp"

namespace lumpwright::wad {

bool headingAt(std::span<const std::string_view> lines, std::size_t& at, std::string_view heading) {
  for (std::size_t start = 0; start < heading.size(); ++at) {
    const std::size_t end = heading.find('\n', start);
    // On a mismatch `at` stays on the differing line, so a caller that tries another heading must
    // keep its own start.
    if (at >= lines.size() || lines[at] != heading.substr(start, end - start)) return false;
    start = end + 1;
  }
  return true;
}

std::string readValue(std::string_view word, std::uint32_t largest, std::uint32_t& value, std::string_view field) {
  // A limit of 0xfe still counts as an 8-bit field.
  const unsigned bits = largest > 0xffff ? 32 : largest > 0xff ? 16 : 8;
  switch (foundation::readFieldNumber(word, bits, largest, value)) {
    case foundation::FieldNumber::Read:
      return {};
    case foundation::FieldNumber::OutOfRange:
      return "value " + std::string(word) + " out of range" + (field.empty() ? "" : " of the field ") +
             std::string(field);
    case foundation::FieldNumber::Malformed:
      break;
  }
  return "malformed number '" + std::string(word) + "'";
}

}  // namespace lumpwright::wad
