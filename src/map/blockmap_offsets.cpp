#include "map/blockmap_offsets.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/offset_lines.hpp"
#include "foundation/output.hpp"
#include "foundation/sized_array.hpp"
#include "map/blockmap.hpp"
#include "map/summary_bitset.hpp"
#include "wad/leftover_bytes.hpp"
#include "wad/lump_notices.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::map {

namespace {

constexpr std::size_t headerSize = blockmapHeaderLayout.size;

// Lists of more than this many values, one line, are shown once.
constexpr std::uint64_t mostRepeated = 8;

// The part of the lump that the file holds: a small lump copied whole, a
// larger one read a chunk at a time, so that memory never holds it; the lists
// are found by their offsets, and most lie in the few kilobytes after them.
class LumpWords {
 public:
  explicit LumpWords(const wad::LumpView& lump)
      : lump_(lump), size_(lump.bytesInside()), bytes_(lump), copy_(bytes_.copy()) {}

  // How many whole 16-bit values the lump holds.
  std::uint64_t count() const { return size_ / 2; }

  // The value at `index`, counted in 16-bit words from the lump's start; below count().
  std::uint16_t at(std::uint64_t index) {
    const std::uint64_t byte = 2 * index;
    // Below the window this wraps round to more than it holds.
    const std::uint64_t inWindow = byte - windowStart_;
    if (inWindow + 1 < window_.size()) return foundation::readLe16(window_, static_cast<std::size_t>(inWindow));
    return moveWindow(byte);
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
  // Moves the window to the copy, or to the chunk around `byte` when the copy
  // does not hold it (a large lump, or one that the file no longer holds
  // whole), and gives the value there.
  [[gnu::noinline]] std::uint16_t moveWindow(std::uint64_t byte) {
    if (byte + 2 <= copy_.size()) {
      window_ = copy_;
      windowStart_ = 0;
    } else {
      windowStart_ = byte - byte % chunk_.size();
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunk_.size(), size_ - windowStart_));
      const std::size_t got = lump_.read(windowStart_, chunk_.data(), wanted);
      // A file cut since it was opened reads as zero.
      std::fill(chunk_.begin() + static_cast<std::ptrdiff_t>(got), chunk_.end(), 0);
      window_ = std::span<const std::uint8_t>(chunk_.data(), wanted);
    }
    return foundation::readLe16(window_, static_cast<std::size_t>(byte - windowStart_));
  }

  const wad::LumpView& lump_;
  std::uint64_t size_;
  wad::LumpBytes bytes_;
  std::span<const std::uint8_t> copy_;
  std::array<std::uint8_t, 4096> chunk_{};
  // The bytes `at` reads from, which begin at byte `windowStart_` of the lump.
  std::span<const std::uint8_t> window_ = copy_;
  std::uint64_t windowStart_ = 0;
};

// Where a list ends: one past its ffff, or at the lump's end when it has none.
struct ListEnd {
  std::uint64_t end = 0;
  bool closed = false;
  bool scanned = false;  // whether a scan has found it yet
};

// The lists that the blocks point at. Each value up to the largest offset is
// scanned for its list's end once, however many lists overlap there; each list
// of more than one line is shown in full once, at its first block, and its
// values once: a later block shows a list, or the part of one, that was shown
// before by naming the block that showed it.
class BlockLists {
 public:
  explicit BlockLists(LumpWords& lump)
      : lump_(lump),
        ends_(static_cast<std::size_t>(std::min<std::uint64_t>(lump.count(), starts))),
        firstShown_(std::make_unique_for_overwrite<Shown[]>(starts)) {
    shown_.extendTo(starts);
  }

  // Prints the line of the block at (`row`, `column`), whose list starts at
  // value `start`; returns whether the list is closed.
  bool print(std::uint32_t row, std::uint32_t column, std::uint16_t start);

 private:
  // As many as a 16-bit offset can name.
  static constexpr std::size_t starts = std::size_t{1} << 16;
  struct Shown {
    std::uint32_t row;
    std::uint32_t column;
  };
  ListEnd endOf(std::uint16_t start);
  // Records the block that first showed the list at `start`, in full or in part.
  void noteShown(std::uint16_t start, std::uint32_t row, std::uint32_t column) {
    if (shown_.contains(start)) return;
    shown_.insert(start);
    firstShown_[start] = {row, column};
  }

  LumpWords& lump_;
  // The end of the list at each value inside the lump that a list can start at.
  std::vector<ListEnd> ends_;
  // The starts of the lists shown in full or in part, and the block that
  // showed each first.
  SummaryBitset shown_;
  std::unique_ptr<Shown[]> firstShown_;
};

ListEnd BlockLists::endOf(std::uint16_t start) {
  // A list that starts past the lump's end holds nothing.
  if (start >= ends_.size()) return {start, false, true};
  if (ends_[start].scanned) return ends_[start];
  // Scans on to the list's end, or to a value whose end is known.
  ListEnd found;
  std::uint64_t at = start;
  for (;; ++at) {
    if (at < ends_.size() && ends_[static_cast<std::size_t>(at)].scanned) {
      found = ends_[static_cast<std::size_t>(at)];
      break;
    }
    if (at >= lump_.count()) {
      found = {lump_.count(), false, true};
      break;
    }
    if (lump_.at(at) == 0xffff) {
      found = {at + 1, true, true};
      break;
    }
  }
  for (std::uint64_t value = start; value < at && value < ends_.size(); ++value) {
    ends_[static_cast<std::size_t>(value)] = found;
  }
  ends_[start] = found;
  return found;
}

bool BlockLists::print(std::uint32_t row, std::uint32_t column, std::uint16_t start) {
  const ListEnd end = endOf(start);
  // The values shown, from `start` on, and the block named after them: the
  // same list; a list inside one shown before; one that runs into one shown
  // before, whose values up to there are new.
  std::uint64_t shownEnd = end.end;
  const char* namedText = nullptr;
  std::uint32_t named = SummaryBitset::none;
  if (end.end - start > mostRepeated) {
    if (shown_.contains(start)) {
      namedText = "// the same list as block (";
      named = start;
      shownEnd = start;
    } else {
      const std::uint32_t before = shown_.previous(start);
      const std::uint32_t after = shown_.next(start);
      if (before != SummaryBitset::none && endOf(static_cast<std::uint16_t>(before)).end > start) {
        namedText = "// in the list of block (";
        named = before;
        shownEnd = start;
      } else if (after != SummaryBitset::none && after < end.end) {
        namedText = "// then the same list as block (";
        named = after;
        shownEnd = after;
      }
    }
  }
  foundation::LineWriter line;
  line.text(" (").hex(row, 4).blanks(3).hex(column, 4).blanks(2).hex(start, 4).text(") ");
  for (std::uint64_t at = start; at < shownEnd; ++at) {
    if (at > start && (at - start) % 8 == 0) line.nextLine().blanks(21);
    line.hex(lump_.at(at), 4).character(' ');
  }
  if (shownEnd > start && namedText != nullptr) line.nextLine().blanks(21);
  if (namedText != nullptr) {
    const Shown& block = firstShown_[named];
    line.text(namedText).hex(block.row, 0).text(", ").hex(block.column, 0).character(')');
  }
  line.endLine();
  noteShown(start, row, column);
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
      if (!lists.print(row, column, offset)) wad::noteDataPastLumpEnd();
    }
    foundation::writeLines("\n");
  }
  wad::noteLumpPastEnd(view);
}

}  // namespace lumpwright::map
