#include "map/blockmap.hpp"

#include <cstring>
#include <vector>

#include "foundation/bytes.hpp"
#include "foundation/line_builder.hpp"
#include "foundation/offset_lines.hpp"
#include "foundation/output.hpp"
#include "foundation/sized_array.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::map {

using foundation::out;

namespace {

using WordArray = foundation::SizedArray<std::uint16_t>;

constexpr std::uint16_t endOfList = 0xffff;

// Reads 16-bit values one after the other from the file position on, through a
// buffer of its own.
class WordReader {
 public:
  explicit WordReader(wad::WadFile& file) : file_(file), buffer_(1u << 16) {}

  // The next value, or false when the file ends before both of its bytes.
  bool next(std::uint16_t& value) {
    if (end_ - start_ < 2) {
      const std::size_t left = end_ - start_;
      std::memmove(buffer_.data(), buffer_.data() + start_, left);
      start_ = 0;
      end_ = left + file_.readSome(buffer_.data() + left, buffer_.size() - left);
      if (end_ < 2) return false;
    }
    value = foundation::readLe16(buffer_, start_);
    start_ += 2;
    return true;
  }

 private:
  wad::WadFile& file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

// The header and the offsets in memory; the lists follow them in the file and
// are printed one at a time as they are read, so memory holds one list however
// many blocks the header claims. Offsets are only those the file holds.
class BlockmapGrid {
 public:
  // Reads from the file position on: the header and the offset table right
  // after it. Returns false when the file ends inside either.
  bool readHeaderAndOffsets(wad::WadFile& file);
  // Prints what was read; then reads the lists one after the other from the end
  // of the offset table and prints each with its block. The offsets are shown,
  // never followed.
  void print(wad::WadFile& file) const;

 private:
  void printBlock(std::uint32_t row, std::uint32_t column, std::uint32_t block,
                  const std::vector<std::uint16_t>& list) const;

  bool headerRead_ = false;
  std::uint16_t xOrigin_ = 0;
  std::uint16_t yOrigin_ = 0;
  std::uint16_t numColumns_ = 0;
  std::uint16_t numRows_ = 0;
  std::uint32_t blockCount_ = 0;
  WordArray offsets_;
};

bool BlockmapGrid::readHeaderAndOffsets(wad::WadFile& file) {
  std::uint8_t header[8] = {};
  if (file.readSome(header, sizeof header) != sizeof header) return false;
  headerRead_ = true;
  xOrigin_ = foundation::readLe16(header, 0);
  yOrigin_ = foundation::readLe16(header, 2);
  numColumns_ = foundation::readLe16(header, 4);
  numRows_ = foundation::readLe16(header, 6);
  blockCount_ = std::uint32_t{numColumns_} * numRows_;

  const std::uint64_t tableBytes = 2 * std::uint64_t{blockCount_};
  const auto whole = static_cast<std::uint32_t>(file.bytesInside(file.tell(), tableBytes) / 2);
  std::vector<std::uint8_t> table(2 * std::size_t{whole});
  file.readSome(table.data(), table.size());
  offsets_.resize(whole);
  for (std::uint32_t block = 0; block < whole; ++block) offsets_.at(block) = foundation::readLe16(table, 2 * block);
  return whole == blockCount_;
}

void BlockmapGrid::printBlock(std::uint32_t row, std::uint32_t column, std::uint32_t block,
                              const std::vector<std::uint16_t>& list) const {
  foundation::LineBuilder line;
  line.text(" (").hex(row, 4).text("   ").hex(column, 4).text("  ").hex(offsets_.at(block), 4).text(") ");
  for (std::size_t index = 0; index < list.size(); ++index) {
    // Continuation lines start under the first value, past the 21-wide prefix.
    if (index > 0 && index % 8 == 0) line.nextLine().blanks(21);
    line.hex(list[index], 4).character(' ');
  }
  line.endLine();
}

void BlockmapGrid::print(wad::WadFile& file) const {
  if (!headerRead_) return wad::noteFileEndsInsideLump();
  out().text("// xOrigin yOrigin numColumns numRows\n");
  out().blanks(6);
  out().hex(xOrigin_, 4);
  out().blanks(4);
  out().hex(yOrigin_, 4);
  out().blanks(7);
  out().hex(numColumns_, 4);
  out().blanks(4);
  out().hex(numRows_, 4);
  out().endLine();

  foundation::printOffsets(offsets_, 4);
  out().text("// Row Column Offset List\n");
  if (offsets_.count() < blockCount_) return wad::noteFileEndsInsideLump();

  // Only blocks whose list the file holds whole are shown, and a row's
  // separating empty line only after the whole row.
  WordReader reader(file);
  std::vector<std::uint16_t> list;
  std::uint32_t block = 0;
  for (std::uint32_t row = 0; row < numRows_; ++row) {
    for (std::uint32_t column = 0; column < numColumns_; ++column) {
      list.clear();
      std::uint16_t value = 0;
      do {
        if (!reader.next(value)) return wad::noteFileEndsInsideLump();
        list.push_back(value);
      } while (value != endOfList);
      printBlock(row, column, block, list);
      ++block;
    }
    out().endLine();
  }
}

}  // namespace

void dumpBlockmap(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel) {
  const wad::KeepPosition keep(file);
  file.seek(entry.diskStart);
  BlockmapGrid grid;
  grid.readHeaderAndOffsets(file);
  grid.print(file);
}

}  // namespace lumpwright::map
