#include "map/blockmap_offsets.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/offset_lines.hpp"
#include "foundation/output.hpp"
#include "foundation/sized_array.hpp"
#include "wad/leftover_bytes.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::map {

namespace {

using foundation::out;

constexpr std::uint64_t headerSize = 8;

// The part of the lump that the file holds, read a little at a time: the lists
// are found by their offsets, so memory holds a chunk, never the lump.
class LumpWords {
 public:
  explicit LumpWords(const wad::LumpView& lump) : lump_(lump), size_(lump.bytesInside()) {}

  // Prints the list that begins at byte `at` of the lump, after the block's
  // prefix in `line`: its values up to and including ffff, eight to a line,
  // continuation lines under the first value. Returns false when the lump ends
  // before the ffff.
  bool printList(foundation::LineWriter& line, std::uint64_t at) {
    std::size_t shown = 0;
    while (at + 2 <= size_) {
      const auto wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(chunk_.size(), (size_ - at) & ~std::uint64_t{1}));
      const std::size_t got = lump_.read(at, chunk_.data(), wanted) & ~std::size_t{1};
      for (std::size_t i = 0; i < got; i += 2) {
        const std::uint16_t value = foundation::readLe16(chunk_, i);
        if (shown > 0 && shown % 8 == 0) line.nextLine().blanks(21);
        line.hex(value, 4).character(' ');
        ++shown;
        if (value == 0xffff) return true;
      }
      if (got != wanted) return false;
      at += got;
    }
    return false;
  }

  // Up to `count` 16-bit values from byte `at` of the lump, as many as it holds.
  foundation::SizedArray<std::uint16_t> words(std::uint64_t at, std::uint64_t count) {
    const std::uint64_t inside = at < size_ ? std::min(count, (size_ - at) / 2) : 0;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(2 * inside));
    const std::size_t got = lump_.read(at, bytes.data(), bytes.size()) / 2;
    foundation::SizedArray<std::uint16_t> values(static_cast<std::uint32_t>(got));
    for (std::size_t i = 0; i < got; ++i) values.at(static_cast<std::int64_t>(i)) = foundation::readLe16(bytes, 2 * i);
    return values;
  }

 private:
  const wad::LumpView& lump_;
  std::uint64_t size_;
  std::array<std::uint8_t, 512> chunk_{};
};

}  // namespace

void dumpBlockmapByOffsets(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  const wad::LumpView view(file, entry);
  LumpWords lump(view);
  const foundation::SizedArray<std::uint16_t> header = lump.words(0, 4);
  if (header.count() < 4) {
    // Too short for a grid: what there is, as hex.
    wad::noteDataPastLumpEnd();
    wad::printLumpHexFrom(view, 0);
    return wad::noteLumpPastEnd(view);
  }
  const std::uint16_t numColumns = header.at(2);
  const std::uint16_t numRows = header.at(3);
  out().text("// xOrigin yOrigin numColumns numRows\n");
  foundation::LineWriter()
      .blanks(6)
      .hex(header.at(0), 4)
      .blanks(4)
      .hex(header.at(1), 4)
      .blanks(7)
      .hex(numColumns, 4)
      .blanks(4)
      .hex(numRows, 4)
      .endLine();

  const std::uint64_t blocks = std::uint64_t{numColumns} * numRows;
  const foundation::SizedArray<std::uint16_t> offsets = lump.words(headerSize, blocks);
  foundation::printOffsets(offsets, 4);
  if (offsets.count() < blocks) wad::noteDataPastLumpEnd();
  out().text("// Row Column Offset List\n");

  // Blocks go on after a cut list; only blocks whose offset the lump holds are
  // shown, and a row's separating empty line only after the whole row.
  std::uint32_t block = 0;
  for (std::uint32_t row = 0; row < numRows; ++row) {
    for (std::uint32_t column = 0; column < numColumns; ++column, ++block) {
      if (block >= offsets.count()) return wad::noteLumpPastEnd(view);
      const std::uint16_t offset = offsets.at(block);
      bool closed = false;
      {
        foundation::LineWriter line;
        line.text(" (").hex(row, 4).blanks(3).hex(column, 4).blanks(2).hex(offset, 4).text(") ");
        closed = lump.printList(line, 2 * std::uint64_t{offset});
        line.endLine();
      }
      if (!closed) wad::noteDataPastLumpEnd();
    }
    out().endLine();
  }
  wad::noteLumpPastEnd(view);
}

}  // namespace lumpwright::map
