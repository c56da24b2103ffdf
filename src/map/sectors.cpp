#include "foundation/bytes.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/string.hpp"
#include "map/map_tables.hpp"
#include "map/record_table.hpp"

namespace lumpwright::map {

namespace {

using foundation::readLe16;

// One sector: floor and ceiling heights and flats, light level, special and tag.
struct SectorRecord {
  static constexpr std::size_t diskSize = 26;
  static constexpr std::string_view heading =
      "//                          floor  ceiling\n"
      "// sector floor  ceiling  texture  texture            special\n"
      "// number height  height     name     name brightness  sector trigger\n";

  std::uint16_t floorHeight = 0;
  std::uint16_t ceilingHeight = 0;
  foundation::String floorName;
  foundation::String ceilingName;
  std::uint16_t brightness = 0;
  std::uint16_t special = 0;
  std::uint16_t trigger = 0;

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    floorHeight = readLe16(bytes, 0);
    ceilingHeight = readLe16(bytes, 2);
    floorName = foundation::String(reinterpret_cast<const char*>(bytes.data() + 4), 8);
    ceilingName = foundation::String(reinterpret_cast<const char*>(bytes.data() + 12), 8);
    brightness = readLe16(bytes, 20);
    special = readLe16(bytes, 22);
    trigger = readLe16(bytes, 24);
  }

  void printRow(std::uint32_t index) const {
    using foundation::field::Blanks;
    using foundation::field::Hex;
    using foundation::field::RightAligned;
    foundation::LineWriter line;
    using foundation::EscapedName;
    line.row("   (", Hex{index, 4}, ")   ", Hex{floorHeight, 4}, Blanks{4}, Hex{ceilingHeight, 4}, ' ',
             RightAligned{EscapedName(floorName.view()).view(), 8}, ' ',
             RightAligned{EscapedName(ceilingName.view()).view(), 8}, Blanks{7}, Hex{brightness, 4}, Blanks{4},
             Hex{special, 4}, Blanks{4}, Hex{trigger, 4})
        .endLine();
  }
};

}  // namespace

void dumpSectors(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<SectorRecord>(file, entry);
}

void dumpSectorsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<SectorRecord>(file, entry, Leftover::Shown);
}

}  // namespace lumpwright::map
