#include "graphics/patch_names.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "wad/lump_notices.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::graphics {

namespace {

// One patch name, left-aligned in its column.
constexpr wad::RecordLayout<1> patchNameLayout{
    .size = patchNameSize,
    .index = {.before = "  (", .title = "// pname\n//   num"},
    .fields = {{
        {.name = "name",
         .offset = 0,
         .size = patchNameSize,
         .shown = wad::Shown::Name,
         .width = patchNameSize,
         .align = wad::Align::Left,
         .title = "name"},
    }},
};
static_assert(patchNameLayout.fillsRecord());

// What follows the count on the rendering's first line.
constexpr std::string_view countWords = " // pname entries follow:";

}  // namespace

void dumpPatchNames(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  const wad::LumpView lump(file, entry);
  if (lump.length() < 4) {
    // No count to read: the bytes after the lump are not its own.
    wad::noteDataPastLumpEnd(output);
    return wad::noteLumpPastEnd(output, lump);
  }

  // The count the lump's length allows.
  const auto expected = static_cast<std::uint32_t>(patchNameRoom(entry.diskLength));
  // Only a count that the file holds whole is checked.
  std::array<std::uint8_t, 4> countBytes{};
  const bool countRead = lump.read(0, countBytes.data(), countBytes.size()) == countBytes.size();
  if (countRead && foundation::readLe32(countBytes, 0) != expected) throw PatchCountMismatch();

  static const std::string heading = wad::composeHeading(patchNameLayout);
  foundation::LineWriter(output).hex(expected, 4).text(countWords).endLine().lines(heading);

  // Only the names that lie whole inside both the lump and the file are shown.
  const std::uint64_t inside = lump.bytesInside();
  const std::uint64_t namesInside = patchNameRoom(inside);
  const auto shown = static_cast<std::uint32_t>(namesInside < expected ? namesInside : expected);
  std::array<std::uint8_t, patchNameSize> field{};
  {
    foundation::LineWriter line(output);
    for (std::uint32_t index = 0; index < shown; ++index) {
      if (lump.read(4 + std::uint64_t{patchNameSize} * index, field.data(), field.size()) != field.size()) break;
      wad::writeRow<patchNameLayout>(line, index, field);
    }
  }
  wad::noteLumpPastEnd(output, lump);
}

wad::LumpReading readPatchNames(std::span<const std::string_view> lines) {
  static const std::string heading = wad::composeHeading(patchNameLayout);
  if (lines.empty() || !lines[0].ends_with(countWords)) return {};
  wad::LumpReading names = wad::readTable(wad::viewOf(patchNameLayout), heading, lines.subspan(1));
  if (!names.matched) return names;
  if (!names.error.empty()) return names.failed(names.errorLine + 1, names.error);
  // The count is the names': a name added or taken out changes it.
  const std::uint64_t count = names.bytes.size() / patchNameSize;
  if (count > 0xffffffffu) return names.failed(0, "too many names");
  std::string bytes;
  foundation::appendLe(bytes, static_cast<std::uint32_t>(count), 4);
  names.bytes.insert(0, bytes);
  return names;
}

std::vector<foundation::String> decodePatchNames(std::span<const std::uint8_t> lump) {
  std::vector<foundation::String> names;
  if (lump.size() < 4) return names;
  const std::uint64_t count = patchNamesHeld(foundation::readLe32(lump, 0), lump.size());
  names.reserve(static_cast<std::size_t>(count));
  for (std::size_t index = 0; index < count; ++index)
    names.emplace_back(reinterpret_cast<const char*>(lump.data() + 4 + patchNameSize * index), patchNameSize);
  return names;
}

bool patchNamesStopTheDump(const wad::LumpView& lump) {
  if (lump.length() < 4) return false;
  std::array<std::uint8_t, 4> count{};
  return lump.read(0, count.data(), count.size()) == count.size() &&
         foundation::readLe32(count, 0) != patchNameRoom(lump.length());
}

}  // namespace lumpwright::graphics
