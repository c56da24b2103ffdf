#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "map/map_tables.hpp"
#include "map/record_table.hpp"

namespace lumpwright::map {

namespace {

using foundation::readLe16;

// One corner of the map's lines.
struct VertexRecord {
  static constexpr std::size_t diskSize = 4;
  static constexpr std::string_view heading =
      "// vertex\n"
      "// number    x    y\n";

  std::uint16_t x = 0;
  std::uint16_t y = 0;

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    x = readLe16(bytes, 0);
    y = readLe16(bytes, 2);
  }

  void printRow(std::uint32_t index) const {
    using foundation::field::Hex;
    foundation::LineWriter line;
    line.row("   (", Hex{index, 4}, ") ", Hex{x, 4}, ' ', Hex{y, 4}).endLine();
  }
};

}  // namespace

void dumpVertexes(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<VertexRecord>(file, entry);
}

void dumpVertexesWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<VertexRecord>(file, entry, Leftover::Shown);
}

}  // namespace lumpwright::map
