#include "map/blockmap_offsets.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <vector>

#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/offset_lines.hpp"
#include "foundation/output.hpp"
#include "foundation/sized_array.hpp"
#include "map/blockmap.hpp"
#include "wad/leftover_bytes.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::map {

namespace {

constexpr std::size_t headerSize = blockmapHeaderLayout.size;

// Lists of more than this many values, one line, are shown once.
constexpr std::uint64_t mostRepeated = 8;

// The part of the lump that the file holds, read a little at a time: the lists
// are found by their offsets, so memory holds a chunk, never the lump.
class LumpWords {
 public:
  explicit LumpWords(const wad::LumpView& lump) : lump_(lump), size_(lump.bytesInside()) {}

  // How many whole 16-bit values the lump holds.
  std::uint64_t count() const { return size_ / 2; }

  // The value at `index`, counted in 16-bit words from the lump's start; below count().
  std::uint16_t at(std::uint64_t index) {
    const std::uint64_t byte = 2 * index;
    if (byte < chunkStart_ || byte + 2 > chunkStart_ + chunkSize_) {
      chunkStart_ = byte - byte % chunk_.size();
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunk_.size(), size_ - chunkStart_));
      const std::size_t got = lump_.read(chunkStart_, chunk_.data(), wanted);
      // A file cut since it was opened reads as zero.
      std::fill(chunk_.begin() + static_cast<std::ptrdiff_t>(got), chunk_.end(), 0);
      chunkSize_ = wanted;
    }
    return foundation::readLe16(chunk_, static_cast<std::size_t>(byte - chunkStart_));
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
  std::array<std::uint8_t, 4096> chunk_{};
  std::uint64_t chunkStart_ = 0;
  std::uint64_t chunkSize_ = 0;
};

// Where a list ends: one past its ffff, or at the lump's end when it has none.
struct ListEnd {
  std::uint64_t end = 0;
  bool closed = false;
};

// The lists that the blocks point at. Each value up to the largest offset is
// scanned for its list's end once, however many lists overlap there; each list
// of more than one line is shown in full once, at its first block, and its
// values once: a later block shows a list, or the part of one, that was shown
// before by naming the block that showed it.
class BlockLists {
 public:
  explicit BlockLists(LumpWords& lump) : lump_(lump), ends_(std::size_t{1} << 16) {}

  // Prints the list of the block at (`row`, `column`), which starts at value
  // `start`, after the block's prefix in `line`; returns whether it is closed.
  bool print(foundation::LineWriter& line, std::uint16_t start, std::uint32_t row, std::uint32_t column);

 private:
  struct Shown {
    std::uint32_t row;
    std::uint32_t column;
  };
  const ListEnd& endOf(std::uint16_t start);
  // Values from `from` to `to`, eight to a line, the first after the prefix.
  void printValues(foundation::LineWriter& line, std::uint64_t from, std::uint64_t to);

  LumpWords& lump_;
  // The end of the list at each value from which one has been scanned.
  std::vector<ListEnd> ends_;
  std::vector<bool> scanned_ = std::vector<bool>(std::size_t{1} << 16);
  // The lists shown in full or in part, by their start.
  std::map<std::uint16_t, Shown> shown_;
};

const ListEnd& BlockLists::endOf(std::uint16_t start) {
  if (scanned_[start]) return ends_[start];
  // Scans on to the list's end, or to a value whose end is known.
  ListEnd found;
  std::uint64_t at = start;
  for (;; ++at) {
    if (at < scanned_.size() && scanned_[static_cast<std::size_t>(at)]) {
      found = ends_[static_cast<std::size_t>(at)];
      break;
    }
    if (at >= lump_.count()) {
      found = {lump_.count() < start ? std::uint64_t{start} : lump_.count(), false};
      break;
    }
    if (lump_.at(at) == 0xffff) {
      found = {at + 1, true};
      break;
    }
  }
  for (std::uint64_t value = start; value < at && value < scanned_.size(); ++value) {
    scanned_[static_cast<std::size_t>(value)] = true;
    ends_[static_cast<std::size_t>(value)] = found;
  }
  scanned_[start] = true;
  ends_[start] = found;
  return ends_[start];
}

void BlockLists::printValues(foundation::LineWriter& line, std::uint64_t from, std::uint64_t to) {
  for (std::uint64_t at = from; at < to; ++at) {
    if (at > from && (at - from) % 8 == 0) line.nextLine().blanks(21);
    line.hex(lump_.at(at), 4).character(' ');
  }
}

bool BlockLists::print(foundation::LineWriter& line, std::uint16_t start, std::uint32_t row, std::uint32_t column) {
  const ListEnd end = endOf(start);
  const std::uint64_t length = end.end - start;
  const auto named = [&line](const char* text, const Shown& block) {
    line.text(text).hex(block.row, 0).text(", ").hex(block.column, 0).character(')');
  };
  if (length <= mostRepeated) {
    printValues(line, start, end.end);
    shown_.try_emplace(start, Shown{row, column});
    return end.closed;
  }
  // The same list; a list inside one shown before; one that runs into one
  // shown before, whose values up to there are new.
  const auto after = shown_.lower_bound(start);
  if (after != shown_.end() && after->first == start) {
    named("// the same list as block (", after->second);
    return end.closed;
  }
  if (after != shown_.begin()) {
    const auto before = std::prev(after);
    if (endOf(before->first).end > start) {
      named("// in the list of block (", before->second);
      shown_.emplace(start, Shown{row, column});
      return end.closed;
    }
  }
  if (after != shown_.end() && after->first < end.end) {
    printValues(line, start, after->first);
    line.nextLine().blanks(21);
    named("// then the same list as block (", after->second);
  } else {
    printValues(line, start, end.end);
  }
  shown_.emplace(start, Shown{row, column});
  return end.closed;
}

}  // namespace

void dumpBlockmapByOffsets(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  const wad::LumpView view(file, entry);
  LumpWords lump(view);
  std::array<std::uint8_t, headerSize> header{};
  if (view.read(0, header.data(), header.size()) != header.size()) {
    // Too short for a grid: what there is, as hex.
    wad::noteDataPastLumpEnd();
    wad::printLumpHexFrom(view, 0);
    return wad::noteLumpPastEnd(view);
  }
  const auto numColumns = static_cast<std::uint16_t>(wad::decodeNumber(blockmapHeaderLayout.fields[2], header));
  const auto numRows = static_cast<std::uint16_t>(wad::decodeNumber(blockmapHeaderLayout.fields[3], header));
  printBlockmapHeader(header);

  const std::uint64_t blocks = std::uint64_t{numColumns} * numRows;
  const foundation::SizedArray<std::uint16_t> offsets = lump.words(headerSize, blocks);
  foundation::printOffsets(offsets, 4);
  if (offsets.count() < blocks) wad::noteDataPastLumpEnd();
  foundation::writeLines("// Row Column Offset List\n");

  // Blocks go on after a cut list; only blocks whose offset the lump holds are
  // shown, and a row's separating empty line only after the whole row.
  BlockLists lists(lump);
  std::uint32_t block = 0;
  for (std::uint32_t row = 0; row < numRows; ++row) {
    for (std::uint32_t column = 0; column < numColumns; ++column, ++block) {
      if (block >= offsets.count()) return wad::noteLumpPastEnd(view);
      const std::uint16_t offset = offsets.at(block);
      bool closed = false;
      {
        foundation::LineWriter line;
        line.text(" (").hex(row, 4).blanks(3).hex(column, 4).blanks(2).hex(offset, 4).text(") ");
        closed = lists.print(line, offset, row, column);
        line.endLine();
      }
      if (!closed) wad::noteDataPastLumpEnd();
    }
    foundation::writeLines("\n");
  }
  wad::noteLumpPastEnd(view);
}

}  // namespace lumpwright::map
