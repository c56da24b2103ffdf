#include "driver/source_text.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "driver/zadaruv.hpp"
#include "foundation/escape.hpp"
#include "foundation/number_text.hpp"
#include "graphics/boom_tables.hpp"
#include "graphics/palettes.hpp"
#include "graphics/patch_names.hpp"
#include "graphics/picture.hpp"
#include "graphics/texture_table.hpp"
#include "map/blockmap_offsets.hpp"
#include "map/map_tables.hpp"
#include "map/reject.hpp"
#include "wad/raw_dumps.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::driver {

namespace {

std::optional<std::uint32_t> readField(std::string_view text) {
  if (text.size() > 8) return std::nullopt;
  const auto value = readHexNumber(text);
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

// The name before the fields of a listing line, without the blanks that fill
// it to its column.
std::string nameBefore(std::string_view line, std::size_t fieldsStart) {
  std::string_view name = line.substr(0, fieldsStart);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return foundation::unescape(name);
}

// Splits "<name> (<first> = A, <second> = B)" into its name and two numbers.
bool readFields(std::string_view line, std::string_view first, std::string_view second, std::string& name,
                std::uint32_t& a, std::uint32_t& b) {
  const std::size_t open = line.rfind(first);
  if (open == std::string_view::npos || line.empty() || line.back() != ')') return false;
  const std::string_view rest = line.substr(open + first.size(), line.size() - 1 - open - first.size());
  const std::size_t comma = rest.find(second);
  if (comma == std::string_view::npos) return false;
  const auto valueA = readField(rest.substr(0, comma));
  const auto valueB = readField(rest.substr(comma + second.size()));
  if (!valueA || !valueB) return false;
  name = nameBefore(line, open);
  a = *valueA;
  b = *valueB;
  return true;
}

bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<std::uint64_t> readHexNumber(std::string_view text) {
  if (text.empty() || text.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = foundation::hexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

std::optional<std::string> readHexBytes(std::string_view text) {
  std::string bytes;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    if (at + 1 >= text.size() || foundation::hexDigitValue(text[at]) < 0 ||
        foundation::hexDigitValue(text[at + 1]) < 0 || (at + 2 < text.size() && text[at + 2] != ' '))
      return std::nullopt;
    bytes += static_cast<char>(foundation::hexDigitValue(text[at]) * 16 + foundation::hexDigitValue(text[at + 1]));
    at += 2;
  }
  return bytes;
}

std::optional<ListingLine> readListingLine(std::string_view line) {
  ListingLine listing;
  if (!readFields(line, " (disk start = ", ", disk length = ", listing.name, listing.start, listing.length))
    return std::nullopt;
  return listing;
}

std::optional<HeaderLine> readHeaderLine(std::string_view line) {
  HeaderLine header;
  if (!readFields(line, " (number of dir entries = ", ", disk dir start = ", header.identification, header.entryCount,
                  header.directoryStart))
    return std::nullopt;
  return header;
}

bool endsRendering(std::string_view line) {
  // A name may begin with "//", so a listing line is looked for first.
  if (line.ends_with(")") && readListingLine(line).has_value()) return true;
  if (startsWith(line, "//")) {
    if (startsWith(line, addedLinePrefix)) {
      const std::string_view words = line.substr(addedLinePrefix.size());
      return startsWith(words, identificationWords) || startsWith(words, nameFieldWords) ||
             startsWith(words, carriedWords) || startsWith(words, fillerWords);
    }
    return startsWith(line, closingLinePrefix) || startsWith(line, directoryCutPrefix);
  }
  return false;
}

namespace {

Decoded fromReading(wad::LumpReading& reading) {
  Decoded decoded;
  if (reading.error.empty()) {
    decoded.bytes = std::move(reading.bytes);
  } else {
    decoded.errorLine = reading.errorLine;
    decoded.error = std::move(reading.error);
  }
  return decoded;
}

// Whether a line begins as a hex dump line does, with an offset and a colon.
bool hasHexOffset(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  const std::size_t digits = at;
  while (at < line.size() && foundation::hexDigitValue(line[at]) >= 0) ++at;
  return at != digits && line.substr(at, 2) == ": ";
}

}  // namespace

Decoded decodeRendering(std::span<const std::string_view> lines) {
  if (!lines.empty() && startsWith(lines[0], "//")) {
    static const auto tables = [] {
      std::vector<std::pair<wad::LayoutView, std::string>> headed;
      for (const wad::LayoutView& layout : map::recordRowLayouts()) headed.emplace_back(layout, composeHeading(layout));
      return headed;
    }();
    for (const auto& [layout, heading] : tables) {
      wad::TableReading table = wad::readTable(layout, heading, lines);
      if (table.matched) return fromReading(table);
    }
    if (wad::LumpReading picture = graphics::readPicture(lines); picture.matched) return fromReading(picture);
    if (wad::LumpReading reject = map::readReject(lines); reject.matched) return fromReading(reject);
    if (wad::LumpReading blockmap = map::readBlockmapByOffsets(lines); blockmap.matched) return fromReading(blockmap);
    if (wad::LumpReading textures = graphics::readTextureTable(lines); textures.matched) return fromReading(textures);
    if (wad::LumpReading animated = graphics::readAnimated(lines); animated.matched) return fromReading(animated);
    if (wad::LumpReading switches = graphics::readSwitches(lines); switches.matched) return fromReading(switches);
  }
  if (wad::LumpReading names = graphics::readPatchNames(lines); names.matched) return fromReading(names);
  if (!lines.empty() && (startsWith(lines[0], "palette ") || startsWith(lines[0], "color map "))) {
    if (wad::LumpReading palettes = graphics::readPalettes(lines); palettes.matched) return fromReading(palettes);
    if (wad::LumpReading colormaps = graphics::readColormaps(lines); colormaps.matched) return fromReading(colormaps);
  }
  // A rendering whose first line of data begins as a hex dump line is a hex
  // dump; one that has no line of data is empty.
  const auto first = std::find_if_not(lines.begin(), lines.end(), wad::isHexDumpRemark);
  if (first == lines.end() || hasHexOffset(*first)) {
    wad::LumpReading hex = wad::readHexDump(lines);
    return fromReading(hex);
  }
  Decoded text;
  text.bytes = wad::readCharacters(lines);
  return text;
}

}  // namespace lumpwright::driver
