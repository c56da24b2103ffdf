#include "map/blockmap.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "foundation/bytes.hpp"
#include "foundation/hex_words.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/number_text.hpp"
#include "foundation/offset_lines.hpp"
#include "foundation/sized_array.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::map {

namespace {

using WordArray = foundation::SizedArray<std::uint16_t>;

constexpr std::size_t headerSize = blockmapHeaderLayout.size;

// Where one list lies: its bytes, closing ffff included, when the reader's
// buffer holds it whole; otherwise only its place, counted from the lump's
// start, to be read again as it is printed.
struct ListPlace {
  std::span<const std::uint8_t> bytes;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// Reads block lists one after the other from an offset of the lump on, past its
// end where they lead there, through a buffer of a fixed size: a list longer
// than the buffer is scanned for its end and left in the file, so memory holds
// the buffer however long a list runs.
class ListReader {
 public:
  static constexpr std::size_t bufferSize = std::size_t{1} << 16;

  ListReader(const wad::LumpView& lump, std::uint64_t offset) : lump_(lump), offset_(offset), buffer_(bufferSize) {}

  // Finds the next list; false when the file ends before its ffff.
  bool next(ListPlace& list) {
    // Bytes of the pending list already searched, counted from its start.
    std::size_t searched = 0;
    for (;;) {
      for (std::size_t at = start_ + searched; at + 2 <= end_; at += 2) {
        if (buffer_[at] == 0xff && buffer_[at + 1] == 0xff) {
          list.bytes = std::span<const std::uint8_t>(buffer_.data() + start_, at + 2 - start_);
          list.offset = offset_ - (end_ - start_);
          list.size = list.bytes.size();
          start_ = at + 2;
          return true;
        }
      }
      searched = (end_ - start_) & ~std::size_t{1};
      if (start_ == 0 && end_ == buffer_.size()) return nextLong(list);
      if (!refill()) return false;
    }
  }

 private:
  // Moves the unread bytes to the front and reads more after them; false when
  // nothing more arrives.
  bool refill() {
    const std::size_t left = end_ - start_;
    std::memmove(buffer_.data(), buffer_.data() + start_, left);
    start_ = 0;
    end_ = left;
    const std::size_t got = lump_.readOnPastEnd(offset_, buffer_.data() + end_, buffer_.size() - end_);
    offset_ += got;
    end_ += got;
    return got != 0;
  }

  // The list that fills the whole buffer: its end is searched a buffer at a
  // time, and the list is left in the file.
  bool nextLong(ListPlace& list) {
    list.bytes = {};
    list.offset = offset_ - end_;
    for (;;) {
      // An odd byte at the buffer's end begins the next value.
      const std::size_t kept = end_ & 1;
      buffer_[0] = buffer_[end_ - 1];
      start_ = 0;
      end_ = kept;
      const std::size_t got = lump_.readOnPastEnd(offset_, buffer_.data() + end_, buffer_.size() - end_);
      offset_ += got;
      end_ += got;
      if (got == 0) return false;
      for (std::size_t at = 0; at + 2 <= end_; at += 2) {
        if (buffer_[at] == 0xff && buffer_[at + 1] == 0xff) {
          start_ = at + 2;
          list.size = offset_ - (end_ - start_) - list.offset;
          return true;
        }
      }
    }
  }

  const wad::LumpView& lump_;
  // Where the next read begins, counted from the lump's start.
  std::uint64_t offset_;
  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

// The header and the offsets in memory; the lists follow them in the file and
// are printed one at a time as they are read, so memory holds the reader's
// buffer however many blocks the header claims and however long a list runs. Offsets are only those the file holds.
class BlockmapGrid {
 public:
  // Reads from the lump's start, bounded by the file alone: the header and the
  // offset table right after it. Returns false when the file ends inside either.
  bool readHeaderAndOffsets(const wad::LumpView& lump);
  // Prints what was read; then reads the lists one after the other from the end
  // of the offset table and prints each with its block. The offsets are shown,
  // never followed.
  void print(foundation::Output& output, const wad::LumpView& lump) const;

 private:
  // The block's prefix, unless `first` is false for a later piece of its list,
  // then the values of `list`.
  void printBlock(foundation::LineWriter& line, std::uint32_t row, std::uint32_t column, std::uint32_t block,
                  std::span<const std::uint8_t> list, bool first = true) const;
  void printLongBlock(const wad::LumpView& lump, foundation::LineWriter& line, std::uint32_t row, std::uint32_t column,
                      std::uint32_t block, const ListPlace& list) const;

  bool headerRead_ = false;
  std::array<std::uint8_t, headerSize> header_{};
  std::uint16_t numColumns_ = 0;
  std::uint16_t numRows_ = 0;
  std::uint32_t blockCount_ = 0;
  WordArray offsets_;
};

bool BlockmapGrid::readHeaderAndOffsets(const wad::LumpView& lump) {
  if (lump.readOnPastEnd(0, header_.data(), header_.size()) != header_.size()) return false;
  headerRead_ = true;
  numColumns_ = static_cast<std::uint16_t>(wad::decodeNumber(blockmapHeaderLayout.fields[2], header_));
  numRows_ = static_cast<std::uint16_t>(wad::decodeNumber(blockmapHeaderLayout.fields[3], header_));
  blockCount_ = std::uint32_t{numColumns_} * numRows_;

  const std::uint64_t tableBytes = 2 * std::uint64_t{blockCount_};
  const auto whole = static_cast<std::uint32_t>(lump.bytesInsideFile(headerSize, tableBytes) / 2);
  std::vector<std::uint8_t> table(2 * std::size_t{whole});
  const auto read = static_cast<std::uint32_t>(lump.readOnPastEnd(headerSize, table.data(), table.size()) / 2);
  offsets_.resize(read);
  for (std::uint32_t block = 0; block < read; ++block)
    offsets_.at(block) = foundation::readLe16(table, 2 * std::size_t{block});
  return read == blockCount_;
}

void BlockmapGrid::printBlock(foundation::LineWriter& line, std::uint32_t row, std::uint32_t column,
                              std::uint32_t block, std::span<const std::uint8_t> list, bool first) const {
  // Lines of at most 8 values; continuation lines start under the first value,
  // past the 21-wide prefix. Each line is one field of the writer, so its room
  // is checked once: BLOCKMAP lists are most of a map's lines.
  constexpr std::size_t prefixWidth = 21;
  constexpr std::size_t lineRoom = prefixWidth + foundation::eightHexWordsRoom + 1;
  const std::size_t values = list.size() / 2;
  std::size_t index = 0;
  do {
    line.field(lineRoom, [&](char* place) {
      if (index == 0 && first) {
        *place++ = ' ';
        *place++ = '(';
        place = foundation::writeHex(place, row, 4);
        place = std::fill_n(place, 3, ' ');
        place = foundation::writeHex(place, column, 4);
        place = std::fill_n(place, 2, ' ');
        place = foundation::writeHex(place, offsets_.at(block), 4);
        *place++ = ')';
        *place++ = ' ';
      } else {
        place = std::fill_n(place, prefixWidth, ' ');
      }
      if (values - index >= 8) {
        place = foundation::writeEightHexWords(place, list.data() + 2 * index);
        index += 8;
      } else {
        for (; index < values; ++index) {
          place = foundation::writeHex(place, foundation::readLe16(list, 2 * index), 4);
          *place++ = ' ';
        }
      }
      *place++ = '\n';
      return place;
    });
    line.lineEnded();
  } while (index < values);
}

// A list too long for the reader's buffer, read again a piece at a time; every
// piece but the last holds whole lines.
void BlockmapGrid::printLongBlock(const wad::LumpView& lump, foundation::LineWriter& line, std::uint32_t row,
                                  std::uint32_t column, std::uint32_t block, const ListPlace& list) const {
  std::vector<std::uint8_t> piece(ListReader::bufferSize);
  for (std::uint64_t done = 0; done < list.size;) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), list.size - done));
    // The scan found these bytes; a file cut since then leaves them zero.
    const std::size_t got = lump.readOnPastEnd(list.offset + done, piece.data(), size);
    std::fill(piece.begin() + static_cast<std::ptrdiff_t>(got), piece.begin() + static_cast<std::ptrdiff_t>(size), 0);
    printBlock(line, row, column, block, std::span<const std::uint8_t>(piece.data(), size), done == 0);
    done += size;
  }
}

void BlockmapGrid::print(foundation::Output& output, const wad::LumpView& lump) const {
  if (!headerRead_) return wad::noteFileEndsInsideLump(output);
  printBlockmapHeader(output, header_);

  foundation::printOffsets(output, offsets_, 4);
  foundation::writeLines(output, "// Row Column Offset List\n");
  if (offsets_.count() < blockCount_) return wad::noteFileEndsInsideLump(output);

  // Only blocks whose list the file holds whole are shown, and a row's
  // separating empty line only after the whole row.
  ListReader reader(lump, headerSize + 2 * std::uint64_t{blockCount_});
  std::uint32_t block = 0;
  bool fileEnded = false;
  {
    foundation::LineWriter line(output);
    for (std::uint32_t row = 0; row < numRows_ && !fileEnded; ++row) {
      for (std::uint32_t column = 0; column < numColumns_; ++column) {
        ListPlace list;
        if (!reader.next(list)) {
          fileEnded = true;
          break;
        }
        if (!list.bytes.empty()) {
          printBlock(line, row, column, block, list.bytes);
        } else {
          printLongBlock(lump, line, row, column, block, list);
        }
        ++block;
      }
      if (!fileEnded) line.endLine();
    }
  }
  if (fileEnded) wad::noteFileEndsInsideLump(output);
}

}  // namespace

void printBlockmapHeader(foundation::Output& output, std::span<const std::uint8_t> header) {
  static const std::string heading = wad::composeHeading(blockmapHeaderLayout);
  foundation::LineWriter line(output);
  line.lines(heading);
  wad::writeRow<blockmapHeaderLayout>(line, 0, header);
}

void dumpBlockmap(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  const wad::LumpView lump(file, entry);
  BlockmapGrid grid;
  grid.readHeaderAndOffsets(lump);
  grid.print(output, lump);
}

}  // namespace lumpwright::map
