#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "map/map_tables.hpp"
#include "map/record_table.hpp"

namespace lumpwright::map {

namespace {

using foundation::readLe16;

// One thing of a map: position, facing angle in degrees, type and flags.
struct ThingRecord {
  static constexpr std::size_t diskSize = 10;
  static constexpr std::string_view heading =
      "//  thing\n"
      "// number    x    y angle type attrib\n";

  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::int16_t angle = 0;
  std::uint16_t type = 0;
  std::uint16_t attrib = 0;

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    x = readLe16(bytes, 0);
    y = readLe16(bytes, 2);
    angle = static_cast<std::int16_t>(readLe16(bytes, 4));
    type = readLe16(bytes, 6);
    attrib = readLe16(bytes, 8);
  }

  // The angle is the one decimal column of the map tables, with its period.
  void printRow(std::uint32_t index) const {
    using foundation::field::Blanks;
    using foundation::field::Decimal;
    using foundation::field::Hex;
    foundation::LineWriter line;
    line.row("   (", Hex{index, 4}, ") ", Hex{x, 4}, ' ', Hex{y, 4}, Blanks{2}, Decimal{angle, 3}, ". ", Hex{type, 4},
             Blanks{3}, Hex{attrib, 4})
        .endLine();
  }
};

}  // namespace

void dumpThings(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<ThingRecord>(file, entry);
}

void dumpThingsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<ThingRecord>(file, entry, Leftover::Shown);
}

}  // namespace lumpwright::map
