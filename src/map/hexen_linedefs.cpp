#include <array>

#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "map/hexen_tables.hpp"
#include "map/record_table.hpp"

namespace lumpwright::map {

namespace {

using foundation::readLe16;

// One line of a Hexen-format map: its two vertexes, flags (activation among
// them), the special it runs with its five arguments, and its two sidedefs.
struct HexenLinedefRecord {
  static constexpr std::size_t diskSize = 16;
  static constexpr std::string_view heading =
      "// linedef   from     to                  arguments     right    left\n"
      "//  number vertex vertex flags special  1  2  3  4  5 sidedef sidedef\n";

  std::uint16_t fromVertex = 0;
  std::uint16_t toVertex = 0;
  std::uint16_t flags = 0;
  std::uint8_t special = 0;
  std::array<std::uint8_t, 5> arguments{};
  std::uint16_t rightSidedef = 0;
  std::uint16_t leftSidedef = 0;

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    fromVertex = readLe16(bytes, 0);
    toVertex = readLe16(bytes, 2);
    flags = readLe16(bytes, 4);
    special = bytes[6];
    for (std::size_t i = 0; i < arguments.size(); ++i) arguments[i] = bytes[7 + i];
    rightSidedef = readLe16(bytes, 12);
    leftSidedef = readLe16(bytes, 14);
  }

  // Each column is a blank and its value right-aligned under its title.
  void printRow(std::uint32_t index) const {
    foundation::LineWriter line;
    line.text("    (").hex(index, 4).character(')');
    line.character(' ').hex(fromVertex, 6).character(' ').hex(toVertex, 6);
    line.character(' ').hex(flags, 5).character(' ').hex(special, 7);
    for (const std::uint8_t argument : arguments) line.character(' ').hex(argument, 2);
    line.character(' ').hex(rightSidedef, 7).character(' ').hex(leftSidedef, 7).endLine();
  }
};

}  // namespace

void dumpHexenLinedefs(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<HexenLinedefRecord>(file, entry, Leftover::Shown);
}

}  // namespace lumpwright::map
