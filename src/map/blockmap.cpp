#include "map/blockmap.hpp"

#include <cstring>
#include <vector>

#include "foundation/bytes.hpp"
#include "foundation/ordered_list.hpp"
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

// The lump in memory: the header, the offsets and one list per block, each list
// holding its values with the closing ffff. Offsets and lists are only those the
// file holds: a header may promise far more than the lump stores.
class BlockmapGrid {
 public:
  // Where reading stopped.
  enum class Ending { Complete, InsideHeader, InsideOffsets, InsideLists };

  // Reads from the file position on: the header, the offset table right after it,
  // then the lists one after the other. The offsets are shown, never followed.
  void read(wad::WadFile& file);
  void print() const;

 private:
  void printBlock(std::uint32_t row, std::uint32_t column, std::uint32_t block, const WordArray& list) const;

  std::uint16_t xOrigin_ = 0;
  std::uint16_t yOrigin_ = 0;
  std::uint16_t numColumns_ = 0;
  std::uint16_t numRows_ = 0;
  std::uint32_t blockCount_ = 0;
  WordArray offsets_;
  foundation::OrderedList<WordArray> lists_;
  Ending ending_ = Ending::Complete;
};

void BlockmapGrid::read(wad::WadFile& file) {
  std::uint8_t header[8] = {};
  if (file.readSome(header, sizeof header) != sizeof header) {
    ending_ = Ending::InsideHeader;
    return;
  }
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
  if (whole < blockCount_) {
    ending_ = Ending::InsideOffsets;
    return;
  }

  WordReader reader(file);
  std::vector<std::uint16_t> values;
  for (std::uint32_t block = 0; block < blockCount_; ++block) {
    values.clear();
    std::uint16_t value = 0;
    do {
      if (!reader.next(value)) {
        ending_ = Ending::InsideLists;
        return;
      }
      values.push_back(value);
    } while (value != endOfList);
    WordArray list(static_cast<std::uint32_t>(values.size()));
    std::copy(values.begin(), values.end(), list.begin());
    lists_.append(std::move(list));
  }
}

void BlockmapGrid::printBlock(std::uint32_t row, std::uint32_t column, std::uint32_t block,
                              const WordArray& list) const {
  out().text(" (");
  out().hex(row, 4);
  out().text("   ");
  out().hex(column, 4);
  out().text("  ");
  out().hex(offsets_.at(block), 4);
  out().text(") ");
  for (std::uint32_t index = 0; index < list.count(); ++index) {
    // Continuation lines start under the first value, past the 21-wide prefix.
    if (index > 0 && index % 8 == 0) {
      out().endLine();
      out().blanks(21);
    }
    out().hex(list.at(index), 4);
    out().character(' ');
  }
  out().endLine();
}

void BlockmapGrid::print() const {
  if (ending_ == Ending::InsideHeader) return wad::noteFileEndsInsideLump();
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

  out().text("// offsets\n");
  out().blanks(6);
  for (std::uint32_t block = 0; block < offsets_.count(); ++block) {
    if (block > 0 && block % 8 == 0) {
      out().endLine();
      out().blanks(6);
    }
    out().hex(offsets_.at(block), 4);
    out().character(' ');
  }
  out().endLine();
  out().text("// Row Column Offset List\n");
  if (ending_ == Ending::InsideOffsets) return wad::noteFileEndsInsideLump();

  auto list = lists_.begin();
  std::uint32_t block = 0;
  for (std::uint32_t row = 0; row < numRows_; ++row) {
    for (std::uint32_t column = 0; column < numColumns_; ++column) {
      if (block == lists_.count()) return wad::noteFileEndsInsideLump();
      printBlock(row, column, block, *list);
      ++list;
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
  grid.read(file);
  grid.print();
}

}  // namespace lumpwright::map
