#include "graphics/texture_table.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/number_text.hpp"
#include "foundation/sized_array.hpp"
#include "graphics/offset_table.hpp"
#include "wad/lump_view.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::graphics {

namespace {

using wad::Shown;

// The one heading above each texture, which titles both kinds of row.
const std::string& entryHeading() {
  static const std::string heading = [] {
    const std::span<const wad::Field> rows[] = {textureEntryLayout.fields, patchDescriptorLayout.fields};
    return wad::composeHeading(nullptr, rows);
  }();
  return heading;
}

constexpr std::string_view countWords = " texture entries";

// Reads the entry at `offset` and prints it, each descriptor as it is read, and
// moves `offset` past it; false when the lump or the file ends inside it. An
// entry whose header is cut prints nothing; one cut inside its descriptors keeps
// its stored count and shows the descriptors read whole.
bool printNextEntry(foundation::Output& output, const wad::LumpView& lump, wad::EndsMet& ends, std::uint64_t& offset) {
  std::array<std::uint8_t, textureEntryLayout.size> header{};
  if (!ends.readWhole(lump, offset, header.data(), header.size())) return false;
  offset += header.size();
  foundation::LineWriter line(output);
  line.lines(entryHeading());
  wad::writeRow<textureEntryLayout>(line, 0, header);

  const auto descriptors = static_cast<std::uint32_t>(wad::decodeNumber(textureEntryLayout.fields[7], header));
  std::array<std::uint8_t, patchDescriptorLayout.size> bytes{};
  for (std::uint32_t index = 0; index < descriptors; ++index) {
    if (!ends.readWhole(lump, offset, bytes.data(), bytes.size())) return false;
    offset += bytes.size();
    wad::writeRow<patchDescriptorLayout>(line, index, bytes);
  }
  return true;
}

}  // namespace

// The count and the offsets first; then the entries, one after another from the
// end of the offsets (which are shown, never followed), each printed as it is
// read, so that memory holds one entry whatever the count says. Nothing is read
// outside the lump.
void dumpTextureTable(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                      const wad::Rendering&) {
  const wad::LumpView lump(file, entry);
  wad::EndsMet ends;
  std::array<std::uint8_t, 4> countBytes{};
  if (!ends.readWhole(lump, 0, countBytes.data(), countBytes.size())) return ends.note(output);
  // Signed: a negative count shows no offsets and no entries.
  const auto count = static_cast<std::int32_t>(foundation::readLe32(countBytes, 0));
  foundation::LineWriter(output).text("// ").decimal(count).text(countWords).endLine();
  const foundation::SizedArray<std::uint32_t> offsets =
      count > 0 ? readOffsets(lump, countBytes.size(), static_cast<std::uint32_t>(count), ends)
                : foundation::SizedArray<std::uint32_t>();
  printOffsets(output, offsets, 4);
  if (count <= 0) return;
  if (offsets.count() < static_cast<std::uint32_t>(count)) return ends.note(output);
  std::uint64_t offset = countBytes.size() + 4 * std::uint64_t{offsets.count()};
  for (std::int32_t index = 0; index < count; ++index) {
    if (!printNextEntry(output, lump, ends, offset)) return ends.note(output);
  }
}

wad::LumpReading readTextureTable(std::span<const std::string_view> lines) {
  wad::LumpReading reading;
  if (lines.empty() || !lines[0].starts_with("// ") || !lines[0].ends_with(countWords)) return reading;
  reading.matched = true;
  const std::string_view countText = lines[0].substr(3, lines[0].size() - 3 - countWords.size());
  const bool negative = countText.starts_with('-');
  const std::optional<std::uint64_t> stated = foundation::readDecimalNumber(negative ? countText.substr(1) : countText);
  if (!stated || *stated > (negative ? 0x80000000u : 0x7fffffffu)) return reading.failed(0, "malformed count");
  if (lines.size() < 2 || lines[1] != "// offsets") return reading.failed(1, "expected the offsets");
  std::size_t at = 2;
  // The offsets are laid out anew from the entries; their lines are checked for
  // form only.
  for (; at < lines.size() && !lines[at].starts_with("//"); ++at) {
    for (const std::string_view word : wad::Words(lines[at])) {
      std::uint32_t offset = 0;
      if (std::string error = wad::readHexValue(word, 0xffffffffu, offset); !error.empty())
        return reading.failed(at, error);
    }
  }

  std::string entries;
  std::vector<std::uint32_t> starts;
  while (at < lines.size()) {
    if (!wad::headingAt(lines, at, entryHeading())) return reading.failed(at, "expected a texture's heading");
    if (at >= lines.size()) return reading.failed(at, "expected the texture's row");
    if (starts.size() == 0x7fffffff || entries.size() > 0xffffffffu) return reading.failed(at, "too many textures");
    starts.push_back(static_cast<std::uint32_t>(entries.size()));
    const std::size_t headerAt = entries.size();
    if (std::string error = wad::readRow(wad::viewOf(textureEntryLayout), lines[at], entries); !error.empty())
      return reading.failed(at, error);
    ++at;
    std::uint32_t descriptors = 0;
    for (; at < lines.size() && !lines[at].starts_with("//"); ++at, ++descriptors) {
      if (descriptors == 0xffff) return reading.failed(at, "too many patches");
      if (std::string error = wad::readRow(wad::viewOf(patchDescriptorLayout), lines[at], entries); !error.empty())
        return reading.failed(at, error);
    }
    entries[headerAt + 20] = static_cast<char>(descriptors & 0xff);
    entries[headerAt + 21] = static_cast<char>(descriptors >> 8);
  }
  // A count of none or fewer shows no entries and keeps its value.
  const std::uint32_t count = starts.empty() && negative
                                  ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(*stated))
                                  : static_cast<std::uint32_t>(starts.size());
  const std::uint64_t tableEnd = 4 + 4 * std::uint64_t{starts.size()};
  if (tableEnd + entries.size() > 0xffffffffu) return reading.failed(0, "the table passes 4 GiB");
  reading.bytes.assign(tableEnd, '\0');
  foundation::writeLe(reading.bytes.data(), count, 4);
  for (std::size_t index = 0; index < starts.size(); ++index)
    foundation::writeLe(reading.bytes.data() + 4 + 4 * index, static_cast<std::uint32_t>(tableEnd + starts[index]), 4);
  reading.bytes += entries;
  return reading;
}

}  // namespace lumpwright::graphics
