#include "wad/lump_reading.hpp"

#include "foundation/number_text.hpp"

namespace lumpwright::wad {

std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at == line.size()) return words;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ') ++at;
    words.push_back(line.substr(start, at - start));
  }
}

bool headingAt(std::span<const std::string_view> lines, std::size_t& at, std::string_view heading) {
  for (std::size_t start = 0; start < heading.size(); ++at) {
    const std::size_t end = heading.find('\n', start);
    if (at >= lines.size() || lines[at] != heading.substr(start, end - start)) return false;
    start = end + 1;
  }
  return true;
}

std::string readHexValue(std::string_view word, std::uint32_t largest, std::uint32_t& value) {
  if (word.empty() || word.size() > 8) return "malformed number '" + std::string(word) + "'";
  std::uint64_t number = 0;
  for (const char c : word) {
    const int digit = foundation::hexDigitValue(c);
    if (digit < 0) return "malformed number '" + std::string(word) + "'";
    number = number * 16 + static_cast<std::uint64_t>(digit);
  }
  if (number > largest) return "value " + std::string(word) + " out of range";
  value = static_cast<std::uint32_t>(number);
  return "";
}

}  // namespace lumpwright::wad
