#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "map/map_tables.hpp"
#include "map/record_table.hpp"

namespace lumpwright::map {

namespace {

using foundation::readLe16;

// One piece of a linedef bounding a subsector.
struct SegRecord {
  static constexpr std::size_t diskSize = 12;
  static constexpr std::string_view heading =
      "//    seg   from     to\n"
      "// number vertex vertex angle linedef left distance\n";

  std::uint16_t fromVertex = 0;
  std::uint16_t toVertex = 0;
  std::uint16_t angle = 0;
  std::uint16_t linedef = 0;
  std::uint16_t left = 0;
  std::uint16_t distance = 0;

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    fromVertex = readLe16(bytes, 0);
    toVertex = readLe16(bytes, 2);
    angle = readLe16(bytes, 4);
    linedef = readLe16(bytes, 6);
    left = readLe16(bytes, 8);
    distance = readLe16(bytes, 10);
  }

  void printRow(std::uint32_t index) const {
    using foundation::field::Blanks;
    using foundation::field::Hex;
    foundation::LineWriter line;
    line.row("   (", Hex{index, 4}, ")   ", Hex{fromVertex, 4}, Blanks{3}, Hex{toVertex, 4}, Blanks{2}, Hex{angle, 4},
             Blanks{4}, Hex{linedef, 4}, ' ', Hex{left, 4}, Blanks{5}, Hex{distance, 4})
        .endLine();
  }
};

}  // namespace

void dumpSegs(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<SegRecord>(file, entry);
}

void dumpSegsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<SegRecord>(file, entry, Leftover::Shown);
}

}  // namespace lumpwright::map
