#include <array>

#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "map/map_tables.hpp"
#include "map/record_table.hpp"

namespace lumpwright::map {

namespace {

using foundation::readLe16;

// One node of the BSP tree: the partition line, the bounding boxes of the right
// and the left child (each high y, low y, low x, high x) and the two children.
struct NodeRecord {
  static constexpr std::size_t diskSize = 28;
  static constexpr std::string_view heading =
      "//                            R    R    R    R    L    L    L    L\n"
      "//                         high  low  low high high  low  low high Right  Left\n"
      "//node                      bnd  bnd  bnd  bnd  bnd  bnd  bnd  bnd Child Child\n"
      "// num    x    y   dx   dy    y    y    x    x    y    y    x    x  node  node\n";

  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t dx = 0;
  std::uint16_t dy = 0;
  std::array<std::uint16_t, 4> rightBox{};  // high y, low y, low x, high x
  std::array<std::uint16_t, 4> leftBox{};
  std::uint16_t rightChild = 0;
  std::uint16_t leftChild = 0;

  void decode(std::span<const std::uint8_t, diskSize> bytes) {
    x = readLe16(bytes, 0);
    y = readLe16(bytes, 2);
    dx = readLe16(bytes, 4);
    dy = readLe16(bytes, 6);
    for (std::size_t i = 0; i < 4; ++i) {
      rightBox[i] = readLe16(bytes, 8 + 2 * i);
      leftBox[i] = readLe16(bytes, 16 + 2 * i);
    }
    rightChild = readLe16(bytes, 24);
    leftChild = readLe16(bytes, 26);
  }

  void printRow(std::uint32_t index) const {
    using foundation::field::Blanks;
    using foundation::field::Hex;
    foundation::LineWriter line;
    line.row('(', Hex{index, 4}, ") ", Hex{x, 4}, ' ', Hex{y, 4}, ' ', Hex{dx, 4}, ' ', Hex{dy, 4});
    for (const std::uint16_t bound : rightBox) line.row(' ', Hex{bound, 4});
    for (const std::uint16_t bound : leftBox) line.row(' ', Hex{bound, 4});
    line.row(Blanks{2}, Hex{rightChild, 4}, Blanks{2}, Hex{leftChild, 4}).endLine();
  }
};

}  // namespace

void dumpNodes(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<NodeRecord>(file, entry);
}

void dumpNodesWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpRecordTable<NodeRecord>(file, entry, Leftover::Shown);
}

}  // namespace lumpwright::map
