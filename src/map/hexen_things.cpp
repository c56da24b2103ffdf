#include <array>

#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "map/hexen_tables.hpp"
#include "map/record_table.hpp"

namespace lumpwright::map {

namespace {

using foundation::readLe16;

// One thing of a Hexen-format map: its id, position, height above the floor,
// facing angle in degrees, type, flags, and the special it runs with its five
// arguments.
struct HexenThingRecord {
  static constexpr std::size_t diskSize = 20;
  static constexpr std::string_view heading =
      "//  thing thing                                              arguments\n"
      "// number    id    x    y height angle type flags special  1  2  3  4  5\n";

  std::uint16_t thingId = 0;
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t height = 0;
  std::int16_t angle = 0;
  std::uint16_t type = 0;
  std::uint16_t flags = 0;
  std::uint8_t special = 0;
  std::array<std::uint8_t, 5> arguments{};

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    thingId = readLe16(bytes, 0);
    x = readLe16(bytes, 2);
    y = readLe16(bytes, 4);
    height = readLe16(bytes, 6);
    angle = static_cast<std::int16_t>(readLe16(bytes, 8));
    type = readLe16(bytes, 10);
    flags = readLe16(bytes, 12);
    special = bytes[14];
    for (std::size_t i = 0; i < arguments.size(); ++i) arguments[i] = bytes[15 + i];
  }

  // Each column is a blank and its value right-aligned under its title; the
  // angle is decimal, with its period, as in the DOOM THINGS table.
  void printRow(std::uint32_t index) const {
    foundation::LineWriter line;
    line.text("   (").hex(index, 4).character(')');
    line.character(' ').hex(thingId, 5).character(' ').hex(x, 4).character(' ').hex(y, 4);
    line.character(' ').hex(height, 6).character(' ').decimal(angle, 4).character('.');
    line.character(' ').hex(type, 4).character(' ').hex(flags, 5).character(' ').hex(special, 7);
    for (const std::uint8_t argument : arguments) line.character(' ').hex(argument, 2);
    line.endLine();
  }
};

}  // namespace

void dumpHexenThings(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<HexenThingRecord>(file, entry, Leftover::Shown);
}

}  // namespace lumpwright::map
