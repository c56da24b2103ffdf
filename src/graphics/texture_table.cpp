#include "graphics/texture_table.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include "foundation/bytes.hpp"
#include "foundation/ordered_list.hpp"
#include "foundation/output.hpp"
#include "foundation/sized_array.hpp"
#include "foundation/string.hpp"
#include "graphics/offset_table.hpp"
#include "wad/lump_notices.hpp"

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

// One texture: its name, the seven values of its header and its patches.
struct TextureEntry {
  static constexpr std::size_t headerSize = 22;

  std::array<char, 8> nameField{};
  // In disk order: two unnamed, width, height, two unnamed, descriptor count.
  std::array<std::uint16_t, 7> values{};
  foundation::String name;
  foundation::OrderedList<PatchDescriptor> descriptors;

  std::uint16_t descriptorCount() const { return values[6]; }
};

// A texture table read whole. It holds only what the file held: an entry or
// descriptor the file cuts short ends the reading and is not kept.
class TextureTable {
 public:
  // Reads the table at the current position; the entries follow one another
  // from the end of the offsets, which are shown but not followed.
  void read(wad::WadFile& file);
  void print() const;

 private:
  // How far the file held one entry.
  enum class EntryRead { Whole, HeaderCut, DescriptorsCut };
  static EntryRead readEntry(wad::WadFile& file, TextureEntry& entry);
  static void printEntry(const TextureEntry& entry);

  bool countRead_ = false;
  bool fileEnded_ = false;
  std::int32_t count_ = 0;
  foundation::SizedArray<std::uint32_t> offsets_;
  foundation::OrderedList<TextureEntry> entries_;
};

void TextureTable::read(wad::WadFile& file) {
  std::array<std::uint8_t, 4> countBytes{};
  if (file.readSome(countBytes.data(), countBytes.size()) != countBytes.size()) {
    fileEnded_ = true;
    return;
  }
  countRead_ = true;
  count_ = static_cast<std::int32_t>(foundation::readLe32(countBytes, 0));
  if (count_ <= 0) return;

  const auto count = static_cast<std::uint32_t>(count_);
  offsets_ = readOffsets(file, count);
  if (offsets_.count() < count) {
    fileEnded_ = true;
    return;
  }
  for (std::uint32_t index = 0; index < count; ++index) {
    TextureEntry entry;
    const EntryRead read = readEntry(file, entry);
    if (read != EntryRead::HeaderCut) entries_.append(std::move(entry));
    if (read != EntryRead::Whole) {
      fileEnded_ = true;
      return;
    }
  }
}

TextureTable::EntryRead TextureTable::readEntry(wad::WadFile& file, TextureEntry& entry) {
  std::array<std::uint8_t, TextureEntry::headerSize> header{};
  if (file.readSome(header.data(), header.size()) != header.size()) return EntryRead::HeaderCut;
  for (std::size_t i = 0; i < entry.nameField.size(); ++i) entry.nameField[i] = static_cast<char>(header[i]);
  for (std::size_t i = 0; i < entry.values.size(); ++i) entry.values[i] = foundation::readLe16(header, 8 + 2 * i);
  entry.name = foundation::String(entry.nameField.data(), static_cast<std::ptrdiff_t>(entry.nameField.size()));

  std::array<std::uint8_t, PatchDescriptor::diskSize> bytes{};
  for (std::uint32_t index = 0; index < entry.descriptorCount(); ++index) {
    if (file.readSome(bytes.data(), bytes.size()) != bytes.size()) return EntryRead::DescriptorsCut;
    PatchDescriptor descriptor;
    descriptor.xOffset = foundation::readLe16(bytes, 0);
    descriptor.yOffset = foundation::readLe16(bytes, 2);
    descriptor.patchNumber = foundation::readLe16(bytes, 4);
    descriptor.firstUnnamed = foundation::readLe16(bytes, 6);
    descriptor.secondUnnamed = foundation::readLe16(bytes, 8);
    entry.descriptors.append(descriptor);
  }
  return EntryRead::Whole;
}

void TextureTable::printEntry(const TextureEntry& entry) {
  out().text(
      "//                                     num |      x      y  PNAME\n"
      "//  name foo foo width height foo foo Desc | offset offset number foo foo\n");
  out().rightAligned(entry.name.view(), 8);
  constexpr std::array<std::pair<const char*, int>, 7> columns = {
      {{" ", 3}, {" ", 3}, {"  ", 4}, {"   ", 4}, {" ", 3}, {" ", 3}, {" ", 4}}};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    out().text(columns[i].first);
    out().hex(entry.values[i], columns[i].second);
  }
  out().endLine();
  for (const PatchDescriptor& descriptor : entry.descriptors) {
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
}

void TextureTable::print() const {
  if (countRead_) {
    out().text("// ");
    out().decimal(count_);
    out().text(" texture entries\n");
    printOffsets(offsets_, 4);
    for (const TextureEntry& entry : entries_) printEntry(entry);
  }
  if (fileEnded_) wad::noteFileEndsInsideLump();
}

}  // namespace

void dumpTextureTable(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel) {
  const wad::KeepPosition keep(file);
  file.seek(entry.diskStart);
  TextureTable table;
  table.read(file);
  table.print();
}

}  // namespace lumpwright::graphics
