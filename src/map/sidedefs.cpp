#include "foundation/bytes.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/string.hpp"
#include "map/map_tables.hpp"
#include "map/record_table.hpp"

namespace lumpwright::map {

namespace {

using foundation::readLe16;

// One side of a line: texture offsets, three texture names and its sector.
struct SidedefRecord {
  static constexpr std::size_t diskSize = 30;
  static constexpr std::string_view heading =
      "// sidedef      x      y    upper    lower     full\n"
      "//  number offset offset  texture  texture  texture sector\n";

  std::uint16_t xOffset = 0;
  std::uint16_t yOffset = 0;
  foundation::String upperName;
  foundation::String lowerName;
  foundation::String fullName;
  std::uint16_t sector = 0;

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    xOffset = readLe16(bytes, 0);
    yOffset = readLe16(bytes, 2);
    upperName = foundation::String(reinterpret_cast<const char*>(bytes.data() + 4), 8);
    lowerName = foundation::String(reinterpret_cast<const char*>(bytes.data() + 12), 8);
    fullName = foundation::String(reinterpret_cast<const char*>(bytes.data() + 20), 8);
    sector = readLe16(bytes, 28);
  }

  void printRow(std::uint32_t index) const {
    using foundation::field::Blanks;
    using foundation::field::Hex;
    using foundation::field::RightAligned;
    foundation::LineWriter line;
    using foundation::EscapedName;
    line.row("    (", Hex{index, 4}, ")   ", Hex{xOffset, 4}, Blanks{3}, Hex{yOffset, 4}, ' ',
             RightAligned{EscapedName(upperName.view()).view(), 8}, ' ',
             RightAligned{EscapedName(lowerName.view()).view(), 8}, ' ',
             RightAligned{EscapedName(fullName.view()).view(), 8}, Blanks{3}, Hex{sector, 4})
        .endLine();
  }
};

}  // namespace

void dumpSidedefs(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<SidedefRecord>(file, entry);
}

void dumpSidedefsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<SidedefRecord>(file, entry, Leftover::Shown);
}

}  // namespace lumpwright::map
