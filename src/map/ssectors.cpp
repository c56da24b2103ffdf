#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "map/map_tables.hpp"
#include "map/record_table.hpp"

namespace lumpwright::map {

namespace {

using foundation::readLe16;

// One subsector: a run of consecutive segs.
struct SsectorRecord {
  static constexpr std::size_t diskSize = 4;
  static constexpr std::string_view heading =
      "// ssector   seg starting\n"
      "//  number count      seg\n";

  std::uint16_t segCount = 0;
  std::uint16_t firstSeg = 0;

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    segCount = readLe16(bytes, 0);
    firstSeg = readLe16(bytes, 2);
  }

  void printRow(std::uint32_t index) const {
    using foundation::field::Blanks;
    using foundation::field::Hex;
    foundation::LineWriter line;
    line.row("    (", Hex{index, 4}, ")  ", Hex{segCount, 4}, Blanks{5}, Hex{firstSeg, 4}).endLine();
  }
};

}  // namespace

void dumpSsectors(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<SsectorRecord>(file, entry);
}

void dumpSsectorsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<SsectorRecord>(file, entry, Leftover::Shown);
}

}  // namespace lumpwright::map
