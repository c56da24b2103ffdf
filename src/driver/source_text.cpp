#include "driver/source_text.hpp"

#include <algorithm>

#include "driver/dump_wad.hpp"
#include "driver/folder_form.hpp"
#include "foundation/number_text.hpp"
#include "identify/formats.hpp"
#include "wad/directory.hpp"
#include "wad/raw_dumps.hpp"

namespace lumpwright::driver {

namespace {

// substr clamps the length, so a line shorter than the prefix compares unequal instead of being
// read past its end.
bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

}  // namespace

// Spaces may be repeated or stand at either end, and empty or blank text gives an empty string,
// not nullopt. "0A ff" gives two bytes, while "0Aff" and "0A f" are refused.
std::optional<std::string> readHexBytes(std::string_view text) {
  std::string bytes;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    // The size test must come first, as it guards the reading of text[at + 1]. The last test wants
    // a space or the end after each pair, which is what refuses "0A1".
    if (at + 1 >= text.size() || foundation::hexDigitValue(text[at]) < 0 ||
        foundation::hexDigitValue(text[at + 1]) < 0 || (at + 2 < text.size() && text[at + 2] != ' '))
      return std::nullopt;
    bytes += static_cast<char>(foundation::hexDigitValue(text[at]) * 16 + foundation::hexDigitValue(text[at + 1]));
    at += 2;
  }
  return bytes;
}

std::string hexBytesText(std::string_view bytes) {
  std::string text;
  text.reserve(3 * bytes.size());
  for (const char byte : bytes) {
    if (!text.empty()) text += ' ';
    text.append(foundation::hexPairs.of(static_cast<std::uint8_t>(byte)), 2);
  }
  return text;
}

bool isAddedLine(std::string_view line, std::string_view words) {
  return startsWith(line, addedLinePrefix) && startsWith(line.substr(addedLinePrefix.size()), words);
}

bool endsRendering(std::string_view line) {
  // A name may begin with "//", so a listing line is looked for first.
  if (line.ends_with(")") && (wad::readListingLine(line) || wad::readNewListingLine(line))) return true;
  if (startsWith(line, "//")) {
    if (startsWith(line, addedLinePrefix)) {
      const std::string_view words = line.substr(addedLinePrefix.size());
      return startsWith(words, identificationWords) || startsWith(words, nameFieldWords) ||
             startsWith(words, carriedWords) || startsWith(words, fillerWords) || readReference(words).has_value();
    }
    return startsWith(line, closingLinePrefix) || startsWith(line, directoryCutPrefix);
  }
  return false;
}

namespace {

// Whether a line begins as a hex dump line does, with an offset and a colon.
bool hasHexOffset(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  const std::size_t digits = at;
  while (at < line.size() && foundation::hexDigitValue(line[at]) >= 0) ++at;
  // At least one digit must precede the colon and a space must follow it: "  1f: 00" passes, ":
  // 00" and "1f:00" do not.
  return at != digits && line.substr(at, 2) == ": ";
}

}  // namespace

wad::LumpReading decodeRendering(std::span<const std::string_view> lines, std::uint64_t largest) {
  for (const identify::Format& format : identify::formats()) {
    if (format.read == nullptr) continue;
    if (wad::LumpReading reading = format.read(lines, largest); reading.matched) return reading;
  }
  // A rendering whose first line of data begins as a hex dump line is a hex
  // dump; one that has no line of data is empty.
  const auto first = std::find_if_not(lines.begin(), lines.end(), wad::isHexDumpRemark);
  if (first == lines.end() || hasHexOffset(*first)) return wad::readHexDump(lines);
  wad::LumpReading text;
  text.matched = true;
  text.bytes = wad::readCharacters(lines);
  return text;
}

}  // namespace lumpwright::driver
