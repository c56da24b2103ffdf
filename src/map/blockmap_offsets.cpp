#include "map/blockmap_offsets.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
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

// The heading of the lists, which their reading back matches.
constexpr std::string_view listsHeading = "// Row Column Offset List";
// What a block shows of a long list shown before, before that block's place.
constexpr std::string_view sameListWords = "// the same list as block (";
constexpr std::string_view insideListWords = "// in the list of block (";
constexpr std::string_view thenSameListWords = "// then the same list as block (";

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
// before by naming the block that showed it. A list that the lump's end cuts
// says so once, after the first block that shows that end.
class BlockLists {
 public:
  explicit BlockLists(LumpWords& lump)
      : lump_(lump),
        ends_(static_cast<std::size_t>(std::min<std::uint64_t>(lump.count(), starts))),
        firstShown_(std::make_unique_for_overwrite<Shown[]>(starts)),
        cutNoted_(starts, false) {
    shown_.extendTo(starts);
  }

  // Prints the line of the block at (`row`, `column`), whose list starts at
  // value `start`; returns whether the lump's end cuts the list and this is
  // the first block to show that end, after which the notice follows.
  bool print(foundation::Output& output, std::uint32_t row, std::uint32_t column, std::uint16_t start);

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
  // The starts of the cut lists whose notice is written; every start past the
  // lump's last value counts as that value's place, as all of them begin the
  // same empty list.
  std::vector<bool> cutNoted_;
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

bool BlockLists::print(foundation::Output& output, std::uint32_t row, std::uint32_t column, std::uint16_t start) {
  const ListEnd end = endOf(start);
  // The values shown, from `start` on, and the block named after them: the
  // same list; a list inside one shown before; one that runs into one shown
  // before, whose values up to there are new.
  std::uint64_t shownEnd = end.end;
  std::string_view namedText;
  std::uint32_t named = SummaryBitset::none;
  if (end.end - start > mostRepeated) {
    if (shown_.contains(start)) {
      namedText = sameListWords;
      named = start;
      shownEnd = start;
    } else {
      const std::uint32_t before = shown_.previous(start);
      const std::uint32_t after = shown_.next(start);
      if (before != SummaryBitset::none && endOf(static_cast<std::uint16_t>(before)).end > start) {
        namedText = insideListWords;
        named = before;
        shownEnd = start;
      } else if (after != SummaryBitset::none && after < end.end) {
        namedText = thenSameListWords;
        named = after;
        shownEnd = after;
      }
    }
  }
  foundation::LineWriter line(output);
  line.text(" (").hex(row, 4).blanks(3).hex(column, 4).blanks(2).hex(start, 4).text(") ");
  for (std::uint64_t at = start; at < shownEnd; ++at) {
    if (at > start && (at - start) % 8 == 0) line.nextLine().blanks(21);
    line.hex(lump_.at(at), 4).character(' ');
  }
  if (shownEnd > start && !namedText.empty()) line.nextLine().blanks(21);
  if (!namedText.empty()) {
    const Shown& block = firstShown_[named];
    line.text(namedText).hex(block.row, 0).text(", ").hex(block.column, 0).character(')');
  }
  line.endLine();
  noteShown(start, row, column);
  // A block that names another list leaves the notice to the block that shows
  // that list's end; a short list shown again, or another start past the
  // lump's end, does not repeat it, so that such a block costs its line alone.
  if (end.closed || !namedText.empty()) return false;
  const auto cut = static_cast<std::size_t>(std::min<std::uint64_t>(start, lump_.count()));
  if (cutNoted_[cut]) return false;
  cutNoted_[cut] = true;
  return true;
}

}  // namespace

void dumpBlockmapByOffsets(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                           const wad::Rendering&) {
  const wad::LumpView view(file, entry);
  LumpWords lump(view);
  std::array<std::uint8_t, headerSize> header{};
  if (view.read(0, header.data(), header.size()) != header.size()) {
    // Too short for a grid: what there is, as hex.
    wad::noteDataPastLumpEnd(output);
    wad::printLumpHexFrom(output, view, 0);
    return wad::noteLumpPastEnd(output, view);
  }
  const auto numColumns = static_cast<std::uint16_t>(wad::decodeNumber(blockmapHeaderLayout.fields[2], header));
  const auto numRows = static_cast<std::uint16_t>(wad::decodeNumber(blockmapHeaderLayout.fields[3], header));
  printBlockmapHeader(output, header);

  const std::uint64_t blocks = std::uint64_t{numColumns} * numRows;
  const foundation::SizedArray<std::uint16_t> offsets = lump.words(headerSize, blocks);
  foundation::printOffsets(output, offsets, 4);
  if (offsets.count() < blocks) wad::noteDataPastLumpEnd(output);
  foundation::LineWriter(output).text(listsHeading).endLine();

  // Blocks go on after a cut list; only blocks whose offset the lump holds are
  // shown, and a row's separating empty line only after the whole row.
  BlockLists lists(lump);
  std::uint32_t block = 0;
  for (std::uint32_t row = 0; row < numRows; ++row) {
    for (std::uint32_t column = 0; column < numColumns; ++column, ++block) {
      if (block >= offsets.count()) return wad::noteLumpPastEnd(output, view);
      const std::uint16_t offset = offsets.at(block);
      if (lists.print(output, row, column, offset)) wad::noteDataPastLumpEnd(output);
    }
    foundation::writeLines(output, "\n");
  }
  wad::noteLumpPastEnd(output, view);
}

wad::Exactness blockmapExactness(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < headerSize || bytes.size() % 2 != 0) return wad::Exactness::Unknown;
  const std::uint64_t blocks = std::uint64_t{foundation::readLe16(bytes, 4)} * foundation::readLe16(bytes, 6);
  const std::uint64_t tableEnd = headerSize + 2 * blocks;
  if (tableEnd > bytes.size()) return wad::Exactness::Unknown;
  const std::size_t words = bytes.size() / 2;
  std::vector<bool> held(words, false);
  std::size_t end = tableEnd / 2;
  for (std::uint64_t block = 0; block < blocks; ++block) {
    std::size_t word = foundation::readLe16(bytes, headerSize + 2 * static_cast<std::size_t>(block));
    if (2 * word < tableEnd) return wad::Exactness::Unknown;
    // A list runs to its ffff; from a word that an earlier list holds, it runs
    // on as that one does.
    for (; word < words && !held[word]; ++word) {
      held[word] = true;
      if (foundation::readLe16(bytes, 2 * word) == 0xffff) break;
    }
    if (word == words) return wad::Exactness::Unknown;
    end = std::max(end, word + 1);
  }
  if (end != words) return wad::Exactness::Unknown;
  for (std::size_t word = tableEnd / 2; word < words; ++word) {
    if (!held[word] && foundation::readLe16(bytes, 2 * word) != 0) return wad::Exactness::Unknown;
  }
  return wad::Exactness::AsDumped;
}

namespace {

// A 16-bit hex value, or an error.
std::string readWord(std::string_view word, std::uint16_t& value) {
  std::uint32_t number = 0;
  std::string error = wad::readHexValue(word, 0xffff, number);
  value = static_cast<std::uint16_t>(number);
  return error;
}

// One block as its lines show it: its offset and the values it shows, and the
// earlier block whose list it shows as the same, from inside, or after its
// own values.
struct ReadBlock {
  enum Reference { None, Same, Inside, Then };
  std::uint16_t offset = 0;
  std::vector<std::uint16_t> list;
  Reference reference = None;
  std::uint32_t earlier = 0;
  std::size_t line = 0;
};

// The block that "R, C)" names, counted in row order; only one before `before`.
std::optional<std::uint32_t> blockNamed(std::string_view text, std::uint16_t numColumns, std::size_t before) {
  const std::size_t comma = text.find(", ");
  if (comma == std::string_view::npos || text.empty() || text.back() != ')') return std::nullopt;
  std::uint16_t row = 0;
  std::uint16_t column = 0;
  if (!readWord(text.substr(0, comma), row).empty() ||
      !readWord(text.substr(comma + 2, text.size() - comma - 3), column).empty() || column >= numColumns)
    return std::nullopt;
  const std::uint64_t block = std::uint64_t{row} * numColumns + column;
  if (block >= before) return std::nullopt;
  return static_cast<std::uint32_t>(block);
}

// Places every list at its block's offset; false when two would overwrite each
// other's words with others, or a list would overwrite the header or offsets.
// A block that names an earlier list adds only the values it shows.
bool placeAtOffsets(const std::vector<ReadBlock>& blocks, std::size_t tableEnd, std::string& bytes) {
  std::size_t size = tableEnd;
  for (const ReadBlock& block : blocks) size = std::max(size, 2 * std::size_t{block.offset} + 2 * block.list.size());
  bytes.assign(size, '\0');
  std::vector<bool> written(size / 2 + 1, false);
  for (const ReadBlock& block : blocks) {
    const std::size_t first = block.offset;
    if (2 * first < tableEnd) return false;
    for (std::size_t i = 0; i < block.list.size(); ++i) {
      const std::size_t word = first + i;
      const auto value = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[2 * word]) |
                                                    static_cast<std::uint8_t>(bytes[2 * word + 1]) << 8);
      if (written[word] && value != block.list[i]) return false;
      written[word] = true;
      foundation::writeLe(bytes.data() + 2 * word, block.list[i], 2);
    }
  }
  return true;
}

// Lays the lists out anew after the offsets, in the order of the blocks: a list
// once for the blocks that show it at one offset, a block that names an earlier
// list pointing into that list's new place. False, with the reason in
// `reading`, when the lists pass the reach of 16-bit offsets.
bool layOutAnew(std::vector<ReadBlock>& blocks, std::size_t tableEnd, std::string& bytes, wad::LumpReading& reading) {
  // Words past the last that an offset reaches are the tail of a list at most
  // that long; no laying out needs more.
  constexpr std::size_t largestSize = 4 * std::size_t{0x10000};
  struct Placed {
    std::size_t start;
    std::size_t length;
  };
  std::vector<Placed> placed(blocks.size());
  std::vector<std::uint16_t> originalOffsets(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) originalOffsets[i] = blocks[i].offset;
  std::vector<std::uint16_t> words(tableEnd / 2, 0);
  std::map<std::uint16_t, std::vector<std::size_t>> shownAt;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    ReadBlock& block = blocks[i];
    const Placed& earlier = placed[block.earlier];
    switch (block.reference) {
      case ReadBlock::Same:
        placed[i] = earlier;
        break;
      case ReadBlock::Inside: {
        const std::size_t into = originalOffsets[i] - std::size_t{originalOffsets[block.earlier]};
        if (originalOffsets[i] < originalOffsets[block.earlier] || into >= earlier.length)
          return reading.failed(block.line, "the offset is not inside the list it names"), false;
        placed[i] = {earlier.start + into, earlier.length - into};
        break;
      }
      case ReadBlock::None: {
        auto& sameOffset = shownAt[originalOffsets[i]];
        const auto same = std::find_if(sameOffset.begin(), sameOffset.end(),
                                       [&](std::size_t other) { return blocks[other].list == block.list; });
        if (same != sameOffset.end()) {
          placed[i] = placed[*same];
          break;
        }
        sameOffset.push_back(i);
        [[fallthrough]];
      }
      case ReadBlock::Then: {
        const std::size_t length = block.list.size() + (block.reference == ReadBlock::Then ? earlier.length : 0);
        if (words.size() > 0xffff)
          return reading.failed(block.line, "the lists pass the reach of 16-bit offsets"), false;
        if (2 * (words.size() + length) > largestSize)
          return reading.failed(block.line, "the lists pass the reach of 16-bit offsets"), false;
        placed[i] = {words.size(), length};
        words.insert(words.end(), block.list.begin(), block.list.end());
        if (block.reference == ReadBlock::Then) {
          // A copy of the earlier list, which lies before the new words.
          words.resize(words.size() + earlier.length);
          std::copy_n(words.begin() + static_cast<std::ptrdiff_t>(earlier.start), earlier.length,
                      words.end() - static_cast<std::ptrdiff_t>(earlier.length));
        }
        break;
      }
    }
    if (placed[i].start > 0xffff)
      return reading.failed(block.line, "the lists pass the reach of 16-bit offsets"), false;
    block.offset = static_cast<std::uint16_t>(placed[i].start);
  }
  bytes.assign(2 * words.size(), '\0');
  for (std::size_t i = 0; i < words.size(); ++i) foundation::writeLe(bytes.data() + 2 * i, words[i], 2);
  return true;
}

}  // namespace

wad::LumpReading readBlockmapByOffsets(std::span<const std::string_view> lines) {
  static const std::string headerHeading = wad::composeHeading(blockmapHeaderLayout);
  wad::LumpReading reading;
  std::size_t at = 0;
  if (!wad::headingAt(lines, at, headerHeading)) return reading;
  reading.matched = true;
  std::string header;
  if (at >= lines.size()) return reading.failed(at, "expected the grid's header row");
  if (std::string error = wad::readRow(wad::viewOf(blockmapHeaderLayout), lines[at], header); !error.empty())
    return reading.failed(at, error);
  const std::size_t headerLine = at++;
  const std::span<const std::uint8_t> headerBytes(reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
  const auto numColumns = static_cast<std::uint16_t>(wad::decodeNumber(blockmapHeaderLayout.fields[2], headerBytes));
  const auto numRows = static_cast<std::uint16_t>(wad::decodeNumber(blockmapHeaderLayout.fields[3], headerBytes));
  if (at >= lines.size() || lines[at] != "// offsets") return reading.failed(at, "expected the line // offsets");
  for (++at; at < lines.size() && lines[at].substr(0, 2) != "//"; ++at) {
  }
  if (at >= lines.size() || lines[at] != listsHeading)
    return reading.failed(at, "expected the line // Row Column Offset List");
  std::vector<ReadBlock> blocks;
  for (++at; at < lines.size(); ++at) {
    std::string_view line = lines[at];
    if (line.empty()) continue;
    if (line.substr(0, 2) == "//") return reading.failed(at, "a BLOCKMAP that ends early is not read");
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) continue;
    if (line[first] == '(') {
      const std::size_t close = line.find(')');
      if (close == std::string_view::npos) return reading.failed(at, "malformed block index");
      wad::Words index(line.substr(first + 1, close - first - 1));
      index.next();
      index.next();
      const std::string_view offset = index.next();
      if (offset.empty() || !index.next().empty())
        return reading.failed(at, "expected the row, the column and the offset");
      ReadBlock block;
      block.line = at;
      if (std::string error = readWord(offset, block.offset); !error.empty()) return reading.failed(at, error);
      blocks.push_back(std::move(block));
      line.remove_prefix(close + 1);
    } else if (blocks.empty()) {
      return reading.failed(at, "a list before the first block");
    }
    ReadBlock& block = blocks.back();
    if (block.reference != ReadBlock::None)
      return reading.failed(at, "values after the block that this list continues as");
    const std::size_t words = line.find_first_not_of(' ');
    if (words != std::string_view::npos && line.substr(words, 2) == "//") {
      // A list shown before, whole, from inside, or after this list's own values.
      const std::string_view said = line.substr(words);
      for (const auto& [text, kind] :
           {std::pair{sameListWords, ReadBlock::Same}, std::pair{insideListWords, ReadBlock::Inside},
            std::pair{thenSameListWords, ReadBlock::Then}}) {
        if (said.substr(0, text.size()) != text) continue;
        if ((kind == ReadBlock::Then) == block.list.empty())
          return reading.failed(at, kind == ReadBlock::Then ? "a list that continues as another needs values first"
                                                            : "values before a list shown before");
        const std::optional<std::uint32_t> earlier =
            blockNamed(said.substr(text.size()), numColumns, blocks.size() - 1);
        if (!earlier) return reading.failed(at, "names no block shown before");
        block.reference = kind;
        block.earlier = *earlier;
        break;
      }
      if (block.reference == ReadBlock::None) return reading.failed(at, "not a line of the lists");
      continue;
    }
    for (const std::string_view word : wad::Words(line)) {
      std::uint16_t value = 0;
      if (std::string error = readWord(word, value); !error.empty()) return reading.failed(at, error);
      if (!block.list.empty() && block.list.back() == 0xffff)
        return reading.failed(at, "values after the ffff that ends the list");
      block.list.push_back(value);
    }
  }
  const std::uint64_t blockCount = std::uint64_t{numColumns} * numRows;
  if (blocks.size() != blockCount)
    return reading.failed(headerLine, "the grid has " + std::to_string(blockCount) + " blocks, the text lists " +
                                          std::to_string(blocks.size()));
  for (const ReadBlock& block : blocks) {
    if (block.reference == ReadBlock::None && (block.list.empty() || block.list.back() != 0xffff))
      return reading.failed(block.line, "a list ends with ffff");
  }
  const std::size_t tableEnd = headerSize + 2 * blocks.size();
  std::string bytes;
  if (!placeAtOffsets(blocks, tableEnd, bytes) && !layOutAnew(blocks, tableEnd, bytes, reading)) return reading;
  std::copy(header.begin(), header.end(), bytes.begin());
  for (std::size_t i = 0; i < blocks.size(); ++i)
    foundation::writeLe(bytes.data() + headerSize + 2 * i, blocks[i].offset, 2);
  reading.bytes = std::move(bytes);
  return reading;
}

}  // namespace lumpwright::map
