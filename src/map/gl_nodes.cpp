#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "map/node_formats.hpp"
#include "map/record_table.hpp"

namespace lumpwright::map {

namespace {

using foundation::readLe16;

// One vertex of the first version's GL_VERT: the vertexes that the GL node
// builder added to the map's own.
struct GlVertexRecord {
  static constexpr std::size_t diskSize = 4;
  static constexpr std::string_view heading =
      "// GL vertex\n"
      "// number    x    y\n";

  std::uint16_t x = 0;
  std::uint16_t y = 0;

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    x = readLe16(bytes, 0);
    y = readLe16(bytes, 2);
  }

  void printRow(std::uint32_t index) const {
    foundation::LineWriter line;
    line.text("   (").hex(index, 4).text(") ").hex(x, 4).character(' ').hex(y, 4).endLine();
  }
};

// One seg of the first version's GL_SEGS: its two vertexes (a GL vertex when
// bit 15 is set), its linedef (ffff for none), the side of it, and the seg on
// the other side of the same line (ffff for none).
struct GlSegRecord {
  static constexpr std::size_t diskSize = 10;
  static constexpr std::string_view heading =
      "// GL seg   from     to              partner\n"
      "// number vertex vertex linedef side     seg\n";

  std::uint16_t fromVertex = 0;
  std::uint16_t toVertex = 0;
  std::uint16_t linedef = 0;
  std::uint16_t side = 0;
  std::uint16_t partnerSeg = 0;

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    fromVertex = readLe16(bytes, 0);
    toVertex = readLe16(bytes, 2);
    linedef = readLe16(bytes, 4);
    side = readLe16(bytes, 6);
    partnerSeg = readLe16(bytes, 8);
  }

  void printRow(std::uint32_t index) const {
    foundation::LineWriter line;
    line.text("   (").hex(index, 4).character(')');
    line.character(' ').hex(fromVertex, 6).character(' ').hex(toVertex, 6).character(' ').hex(linedef, 7);
    line.character(' ').hex(side, 4).character(' ').hex(partnerSeg, 7).endLine();
  }
};

}  // namespace

void dumpGlVertexes(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<GlVertexRecord>(file, entry, Leftover::Shown);
}

void dumpGlSegs(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<GlSegRecord>(file, entry, Leftover::Shown);
}

}  // namespace lumpwright::map
