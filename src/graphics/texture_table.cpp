#include "graphics/texture_table.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include "foundation/bytes.hpp"
#include "foundation/escape.hpp"
#include "foundation/output.hpp"
#include "foundation/sized_array.hpp"
#include "foundation/string.hpp"
#include "graphics/offset_table.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::graphics {

namespace {

using foundation::out;

// One patch placed on a texture: where, which PNAMES entry, two unnamed values.
struct PatchDescriptor {
  static constexpr std::size_t diskSize = 10;

  std::uint16_t xOffset = 0;
  std::uint16_t yOffset = 0;
  std::uint16_t patchNumber = 0;
  std::uint16_t firstUnnamed = 1;
  std::uint16_t secondUnnamed = 0;
};

// One texture's header: its name and seven values.
struct TextureEntry {
  static constexpr std::size_t headerSize = 22;

  foundation::String name;
  // In disk order: two unnamed, width, height, two unnamed, descriptor count.
  std::array<std::uint16_t, 7> values{};

  std::uint16_t descriptorCount() const { return values[6]; }
};

void printEntryRow(const TextureEntry& entry) {
  out().text(
      "//                                     num |      x      y  PNAME\n"
      "//  name foo foo width height foo foo Desc | offset offset number foo foo\n");
  out().rightAligned(foundation::EscapedName(entry.name.view()).view(), 8);
  constexpr std::array<std::pair<const char*, int>, 7> columns = {
      {{" ", 3}, {" ", 3}, {"  ", 4}, {"   ", 4}, {" ", 3}, {" ", 3}, {" ", 4}}};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    out().text(columns[i].first);
    out().hex(entry.values[i], columns[i].second);
  }
  out().endLine();
}

void printDescriptor(const PatchDescriptor& descriptor) {
  out().blanks(45);
  out().text("  ");
  out().hex(descriptor.xOffset, 4);
  out().text("   ");
  out().hex(descriptor.yOffset, 4);
  out().text("   ");
  out().hex(descriptor.patchNumber, 4);
  out().character(' ');
  out().hex(descriptor.firstUnnamed, 3);
  out().character(' ');
  out().hex(descriptor.secondUnnamed, 3);
  out().endLine();
}

// Reads the entry at `offset` and prints it, each descriptor as it is read, and
// moves `offset` past it; false when the lump or the file ends inside it. An
// entry whose header is cut prints nothing; one cut inside its descriptors keeps
// its stored count and shows the descriptors read whole.
bool printNextEntry(const wad::LumpView& lump, wad::EndsMet& ends, std::uint64_t& offset) {
  std::array<std::uint8_t, TextureEntry::headerSize> header{};
  if (!ends.readWhole(lump, offset, header.data(), header.size())) return false;
  offset += header.size();
  TextureEntry entry;
  entry.name = foundation::String(reinterpret_cast<const char*>(header.data()), 8);
  for (std::size_t i = 0; i < entry.values.size(); ++i) entry.values[i] = foundation::readLe16(header, 8 + 2 * i);
  printEntryRow(entry);

  std::array<std::uint8_t, PatchDescriptor::diskSize> bytes{};
  for (std::uint32_t index = 0; index < entry.descriptorCount(); ++index) {
    if (!ends.readWhole(lump, offset, bytes.data(), bytes.size())) return false;
    offset += bytes.size();
    PatchDescriptor descriptor;
    descriptor.xOffset = foundation::readLe16(bytes, 0);
    descriptor.yOffset = foundation::readLe16(bytes, 2);
    descriptor.patchNumber = foundation::readLe16(bytes, 4);
    descriptor.firstUnnamed = foundation::readLe16(bytes, 6);
    descriptor.secondUnnamed = foundation::readLe16(bytes, 8);
    printDescriptor(descriptor);
  }
  return true;
}

}  // namespace

// The count and the offsets first; then the entries, one after another from the
// end of the offsets (which are shown, never followed), each printed as it is
// read, so that memory holds one entry whatever the count says. Nothing is read
// outside the lump.
void dumpTextureTable(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  const wad::LumpView lump(file, entry);
  wad::EndsMet ends;
  std::array<std::uint8_t, 4> countBytes{};
  if (!ends.readWhole(lump, 0, countBytes.data(), countBytes.size())) return ends.note();
  // Signed: a negative count shows no offsets and no entries.
  const auto count = static_cast<std::int32_t>(foundation::readLe32(countBytes, 0));
  out().text("// ");
  out().decimal(count);
  out().text(" texture entries\n");
  const foundation::SizedArray<std::uint32_t> offsets =
      count > 0 ? readOffsets(lump, countBytes.size(), static_cast<std::uint32_t>(count), ends)
                : foundation::SizedArray<std::uint32_t>();
  printOffsets(offsets, 4);
  if (count <= 0) return;
  if (offsets.count() < static_cast<std::uint32_t>(count)) return ends.note();
  std::uint64_t offset = countBytes.size() + 4 * std::uint64_t{offsets.count()};
  for (std::int32_t index = 0; index < count; ++index) {
    if (!printNextEntry(lump, ends, offset)) return ends.note();
  }
}

}  // namespace lumpwright::graphics
