#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "map/map_tables.hpp"
#include "map/record_table.hpp"

namespace lumpwright::map {

namespace {

using foundation::readLe16;

// One line of a map: its two vertexes, flags, special, tag and two sidedefs.
struct LinedefRecord {
  static constexpr std::size_t diskSize = 14;
  static constexpr std::string_view heading =
      "// linedef   from     to                       right    left\n"
      "//  number vertex vertex attrib type trigger sidedef sidedef\n";

  std::uint16_t fromVertex = 0;
  std::uint16_t toVertex = 0;
  std::uint16_t attrib = 0;
  std::uint16_t type = 0;
  std::uint16_t trigger = 0;
  std::uint16_t rightSidedef = 0;
  std::uint16_t leftSidedef = 0;

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    fromVertex = readLe16(bytes, 0);
    toVertex = readLe16(bytes, 2);
    attrib = readLe16(bytes, 4);
    type = readLe16(bytes, 6);
    trigger = readLe16(bytes, 8);
    rightSidedef = readLe16(bytes, 10);
    leftSidedef = readLe16(bytes, 12);
  }

  void printRow(std::uint32_t index) const {
    using foundation::field::Blanks;
    using foundation::field::Hex;
    foundation::LineWriter line;
    line.row("    (", Hex{index, 4}, ")   ", Hex{fromVertex, 4}, Blanks{3}, Hex{toVertex, 4}, Blanks{3}, Hex{attrib, 4},
             ' ', Hex{type, 4}, Blanks{4}, Hex{trigger, 4}, Blanks{4}, Hex{rightSidedef, 4}, Blanks{4},
             Hex{leftSidedef, 4})
        .endLine();
  }
};

}  // namespace

void dumpLinedefs(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<LinedefRecord>(file, entry);
}

void dumpLinedefsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<LinedefRecord>(file, entry, Leftover::Shown);
}

}  // namespace lumpwright::map
