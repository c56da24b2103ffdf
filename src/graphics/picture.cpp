#include "graphics/picture.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "foundation/blanks.hpp"
#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/number_text.hpp"
#include "foundation/sized_array.hpp"
#include "graphics/offset_table.hpp"
#include "wad/lump_notices.hpp"
#include "wad/lump_view.hpp"
#include "wad/raw_dumps.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::graphics {

namespace {

constexpr std::size_t headerSize = pictureHeaderLayout.size;

std::uint32_t pictureWidth(std::span<const std::uint8_t> header) {
  return static_cast<std::uint32_t>(wad::decodeNumber(pictureHeaderLayout.fields[0], header));
}
std::uint32_t pictureHeight(std::span<const std::uint8_t> header) {
  return static_cast<std::uint32_t>(wad::decodeNumber(pictureHeaderLayout.fields[1], header));
}

// What a column that shares the posts of an earlier one shows, before that
// column's index.
constexpr std::string_view sharedPostsWords = "// the same posts as column ";

// The heading of a picture's columns, which its reading back matches.
constexpr std::string_view columnsHeading = "// Column Row Count Pixels\n";

// After the source's prefix, the line before the columns of a picture whose
// posts are padded with zeros.
constexpr std::string_view zeroPaddingWords = "each post is padded with zeros";

bool isZeroPaddingLine(std::string_view line) {
  return line.starts_with(wad::sourceLinePrefix) && line.substr(wad::sourceLinePrefix.size()) == zeroPaddingWords;
}

// One run of pixels of a column, starting at `rowStart`.
struct PicturePost {
  std::uint8_t rowStart = 0xff;
  std::span<const std::uint8_t> pixels;
  // Where the pieces of a large lump are read to: the pixels and the byte after
  // them, which is read with them.
  std::array<std::uint8_t, 256> room{};
};

// Records the end that a read came up short against, and gives nothing.
[[gnu::noinline]] std::span<const std::uint8_t> endMet(const wad::LumpBytes& bytes, wad::EndsMet& ends) {
  ends.meet(bytes.lump());
  return {};
}

// `count` bytes from `offset`, or none when fewer are there; then the end
// they met is recorded. Inlined into each of the three reads of a post, which
// gcc calls otherwise: callgrind of freedoom2 -i full, 26 M instructions fewer.
[[gnu::always_inline]] inline std::span<const std::uint8_t> readExactly(const wad::LumpBytes& bytes, wad::EndsMet& ends,
                                                                        std::uint64_t offset, std::size_t count,
                                                                        std::uint8_t* scratch) {
  const std::span<const std::uint8_t> got = bytes.read(offset, count, scratch);
  return got.size() == count ? got : endMet(bytes, ends);
}

// How reading a post ended: with a post, the column's end marker, or the end of
// the lump or the file.
enum class PostRead { Post, EndOfColumn, EndOfData };

// A picture lump: its header and column offsets are read first; then each
// column is read and printed post by post, so that memory holds one post of a
// large lump however the offsets overlap. Everything is read inside the lump.
class Picture {
 public:
  // With `nameSharedPosts`, a column whose offset an earlier column has names
  // that column instead of showing the same posts again.
  Picture(const wad::LumpView& lump, bool nameSharedPosts)
      : lump_(lump), bytes_(lump), nameSharedPosts_(nameSharedPosts) {}

  // Reads the header and the column offsets from the lump's start.
  void readHeader();
  // Prints the header, the offsets and then every column, each read from its
  // offset; a read that meets the end of the lump or the file ends what it
  // reads, and the notice follows the last column.
  void print(foundation::Output& output);

 private:
  // Prints column `index`, whose posts start at `offset`.
  void printColumn(foundation::Output& output, std::uint32_t index, std::uint32_t offset);

  const wad::LumpView& lump_;
  wad::LumpBytes bytes_;
  bool nameSharedPosts_;
  // The first column at each offset, when shared posts are named.
  // Sorted by offset; columns mostly come in the order of their offsets, so
  // each is found or added at the end.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> firstColumns_;
  wad::EndsMet ends_;
  PicturePost post_;
  bool headerRead_ = false;
  std::array<std::uint8_t, headerSize> header_{};
  foundation::SizedArray<std::uint32_t> offsets_;
};

void Picture::readHeader() {
  std::array<std::uint8_t, headerSize> scratch{};
  const std::span<const std::uint8_t> header = readExactly(bytes_, ends_, 0, header_.size(), scratch.data());
  if (header.empty()) return;
  std::copy(header.begin(), header.end(), header_.begin());
  headerRead_ = true;
  offsets_ = readOffsets(lump_, headerSize, pictureWidth(header_), ends_);
}

// Decodes the post at `offset` and moves `offset` past it: the one walk of a
// column's posts, for the text, the check and the drawing. `read(at, count,
// scratch)` gives the `count` bytes at `at`, or nothing when they are not all
// there. A row start of 0xff ends the column; so does the end of the bytes, and
// a post they cut short is dropped.
template <class Read>
inline PostRead decodePost(Read&& read, std::uint64_t& offset, PicturePost& post) {
  const std::span<const std::uint8_t> rowStart = read(offset, 1, post.room.data());
  if (rowStart.empty()) return PostRead::EndOfData;
  offset += 1;
  post.rowStart = rowStart[0];
  if (post.rowStart == 0xff) return PostRead::EndOfColumn;
  const std::span<const std::uint8_t> countAndPad = read(offset, 2, post.room.data());
  if (countAndPad.empty()) return PostRead::EndOfData;
  offset += countAndPad.size();
  const std::uint8_t pixelCount = countAndPad[0];
  // The pixels and the byte after them must all be there.
  const std::size_t withPad = pixelCount + std::size_t{1};
  const std::span<const std::uint8_t> pixels = read(offset, withPad, post.room.data());
  if (pixels.empty()) return PostRead::EndOfData;
  offset += withPad;
  post.pixels = pixels.first(pixelCount);
  return PostRead::Post;
}

// "  %2x    %2x     ": the row start and the pixel count, then the pixels as
// "%2x ", 16 to a line, continuation lines under the first pixel.
void printPost(foundation::LineWriter& line, const PicturePost& post, bool first) {
  if (!first) line.blanks(9);
  const std::span<const std::uint8_t> pixels = post.pixels;
  line.blanks(2).hex(post.rowStart, 2).blanks(4).hex(static_cast<std::uint32_t>(pixels.size()), 2).blanks(5);
  for (std::size_t start = 0; start < pixels.size(); start += 16) {
    if (start > 0) line.endLine().blanks(24);
    line.hexBytes(pixels.subspan(start, std::min<std::size_t>(16, pixels.size() - start)));
  }
  line.endLine();
}

void Picture::printColumn(foundation::Output& output, std::uint32_t index, std::uint32_t offset) {
  foundation::LineWriter line(output);
  line.text("   (").hex(index, 4).character(')');
  if (nameSharedPosts_) {
    if (firstColumns_.empty() || offset > firstColumns_.back().first) {
      firstColumns_.emplace_back(offset, index);
    } else {
      const auto first = std::lower_bound(firstColumns_.begin(), firstColumns_.end(), offset,
                                          [](const auto& seen, std::uint32_t wanted) { return seen.first < wanted; });
      if (first->first == offset) {
        line.character(' ').text(sharedPostsWords).hex(first->second, 0).endLine();
        return;
      }
      firstColumns_.emplace(first, offset, index);
    }
  }
  const wad::LumpBytes& bytes = bytes_;
  wad::EndsMet& ends = ends_;
  const auto read = [&bytes, &ends](std::uint64_t from, std::size_t count, std::uint8_t* scratch) {
    return readExactly(bytes, ends, from, count, scratch);
  };
  std::uint64_t at = offset;
  bool first = true;
  while (decodePost(read, at, post_) == PostRead::Post) {
    printPost(line, post_, first);
    first = false;
  }
  if (first) line.text("         0").endLine();
}

// The header's heading and row; kept out of the column loop's function, whose
// registers it would otherwise cost (callgrind of freedoom2 -i full: 2% more).
[[gnu::noinline]] void printHeader(foundation::Output& output, std::span<const std::uint8_t> header) {
  static const std::string heading = wad::composeHeading(pictureHeaderLayout);
  foundation::LineWriter line(output);
  line.lines(heading);
  wad::writeRow<pictureHeaderLayout>(line, 0, header);
}

void Picture::print(foundation::Output& output) {
  if (headerRead_) {
    printHeader(output, header_);
    printOffsets(output, offsets_, 6);
    foundation::writeLines(output, columnsHeading);
    // Columns are shown only when every offset was read.
    if (nameSharedPosts_) firstColumns_.reserve(offsets_.count());
    if (!ends_.any()) {
      for (std::uint32_t index = 0; index < offsets_.count(); ++index) printColumn(output, index, offsets_.at(index));
    }
  }
  ends_.note(output);
}

}  // namespace

void dumpPicture(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                 const wad::Rendering& rendering) {
  const wad::LumpView lump(file, entry);
  Picture picture(lump, rendering.sharedPostsNamed);
  picture.readHeader();
  picture.print(output);
}

namespace {
constexpr std::uint32_t largestSide = 4096;
}  // namespace

bool passesPictureCheck(std::span<const std::uint8_t> head, std::uint64_t length) {
  if (head.size() < headerSize || length < headerSize) return false;
  const std::uint32_t width = pictureWidth(head);
  const std::uint32_t height = pictureHeight(head);
  if (width < 1 || width > largestSide || height < 1 || height > largestSide) return false;
  const std::uint64_t headSize = headerSize + 4 * std::uint64_t{width};
  if (headSize > length || headSize > head.size()) return false;
  for (std::uint32_t column = 0; column < width; ++column) {
    if (foundation::readLe32(head, headerSize + 4 * std::size_t{column}) >= length) return false;
  }
  return true;
}

namespace {

// Reads posts from bytes in memory: the `count` bytes at `from`, or nothing.
auto readerOf(std::span<const std::uint8_t> lump) {
  return [lump](std::uint64_t from, std::size_t count, std::uint8_t*) {
    return from <= lump.size() && lump.size() - from >= count ? lump.subspan(from, count)
                                                              : std::span<const std::uint8_t>();
  };
}

// Where the data of the column at `offset` ends: after its end marker, or at
// the lump's end when its posts run on to there; `limit` and beyond count as
// one past `limit`, as the caller needs to know no more.
template <class Read>
std::uint64_t columnEnd(const Read& read, std::uint64_t offset, std::uint64_t length, std::uint64_t limit,
                        PicturePost& post) {
  std::uint64_t at = offset;
  while (at < length && at < limit) {
    const PostRead step = decodePost(read, at, post);
    if (step == PostRead::EndOfData) return length;
    if (step == PostRead::EndOfColumn) return at;
  }
  return at >= length ? length : limit + 1;
}

// Whether each column's data ends before the next column's begins, of the
// distinct column offsets in order.
template <class Read>
bool columnsApart(const Read& read, std::span<const std::uint32_t> starts, std::uint64_t length) {
  PicturePost post;
  for (std::size_t at = 0; at + 1 < starts.size(); ++at) {
    if (columnEnd(read, starts[at], length, starts[at + 1], post) > starts[at + 1]) return false;
  }
  return true;
}

}  // namespace

bool isPicture(wad::WadFile& file, const wad::DirEntry& entry) {
  const wad::LumpView lump(file, entry);
  const std::uint64_t length = lump.bytesInside();
  if (length < headerSize) return false;
  // The header first, then as many offsets as it says.
  std::array<std::uint8_t, headerSize + 4 * std::size_t{largestSide}> head;
  if (lump.read(0, head.data(), headerSize) != headerSize) return false;
  const std::uint32_t width = std::min(pictureWidth(head), largestSide);
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(length, headerSize + 4 * std::uint64_t{width})) - headerSize;
  const std::size_t got = lump.read(headerSize, head.data() + headerSize, wanted);
  if (!passesPictureCheck(std::span(head.data(), headerSize + got), length)) return false;
  // Columns may share their posts whole, but not in part: each column's data
  // ends before the next column's begins. So the posts are read once, and a
  // drawing shows each at most once.
  std::array<std::uint32_t, largestSide> starts;
  for (std::uint32_t column = 0; column < width; ++column) {
    starts[column] = foundation::readLe32(head, headerSize + 4 * std::size_t{column});
  }
  std::uint32_t* const first = starts.data();
  std::uint32_t* const last = first + width;
  // Columns nearly always come in the order of their offsets already.
  if (!std::is_sorted(first, last)) std::sort(first, last);
  const auto distinct = static_cast<std::size_t>(std::unique(first, last) - first);
  if (distinct < 2) return true;
  const wad::LumpBytes bytes(lump);
  const std::span<const std::uint32_t> distinctStarts(first, distinct);
  if (const std::span<const std::uint8_t> whole = bytes.copy(); !whole.empty())
    return columnsApart(readerOf(whole), distinctStarts, length);
  return columnsApart(
      [&bytes](std::uint64_t from, std::size_t count, std::uint8_t* scratch) {
        const std::span<const std::uint8_t> read = bytes.read(from, count, scratch);
        return read.size() == count ? read : std::span<const std::uint8_t>();
      },
      distinctStarts, length);
}

void dumpNotAPicture(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                     const wad::Rendering& rendering) {
  foundation::writeLines(output, "// not a valid picture\n");
  wad::dumpHex(output, file, entry, rendering);
}

namespace {

// A post read back: its pixels lie in the picture's run of pixels read, from
// `first` for `size` of them.
struct ReadPost {
  std::uint32_t rowStart = 0;
  std::uint32_t count = 0;
  std::size_t first = 0;
  std::size_t size = 0;
  std::size_t line = 0;
};

// Where a line's first character other than a blank stands, or npos.
std::size_t firstNotBlank(std::string_view line) {
  const char* const end = line.data() + line.size();
  const char* const first = foundation::pastBlanks(line.data(), end);
  return first != end ? static_cast<std::size_t>(first - line.data()) : std::string_view::npos;
}

// The characters of a pixel written in three, "1f " or " f ": the values of
// the two digits, and nothing for the blank after them, with a bit above them
// for any other character.
struct PixelCharacters {
  std::uint16_t high[256];
  std::uint16_t low[256];
  std::uint16_t blank[256];
  constexpr PixelCharacters() : high(), low(), blank() {
    for (std::size_t c = 0; c < 256; ++c) {
      const int digit = foundation::hexDigitValue(static_cast<char>(c));
      low[c] = digit < 0 ? 0x100 : static_cast<std::uint16_t>(digit);
      high[c] = c == ' ' ? 0 : low[c];
      blank[c] = c == ' ' ? 0 : 0x100;
    }
  }
};
constexpr PixelCharacters pixelCharacters;

// The pixel written in the three characters at `from`, or a value above 0xff
// when they are no pixel.
unsigned pixelAt(const char* from) {
  return (pixelCharacters.high[static_cast<unsigned char>(from[0])] << 4 |
          pixelCharacters.low[static_cast<unsigned char>(from[1])]) |
         pixelCharacters.blank[static_cast<unsigned char>(from[2])];
}

// Reads the pixels of `text`, a hex byte for each word, onto `pixels`. The
// rendering writes each in three characters; once one is read so, those after
// it are read eight at a time directly into a small buffer, as they are most
// of a picture's text. Any other word is read as a hex value.
std::string readPixels(std::string_view text, std::string& pixels) {
  char buffer[256];
  std::size_t held = 0;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at != end) {
    if (held == sizeof buffer) {
      pixels.append(buffer, held);
      held = 0;
    }
    if (end - at >= 3 && pixelAt(at) <= 0xff) {
      // Pixels written so, eight at a time where eight are, until the buffer
      // is full or a word is written otherwise.
      while (end - at >= 3 && held != sizeof buffer) {
        if (end - at >= 24 && held + 8 <= sizeof buffer) {
          unsigned wrong = 0;
          for (std::size_t i = 0; i < 8; ++i) {
            const unsigned pixel = pixelAt(at + 3 * i);
            wrong |= pixel;
            buffer[held + i] = static_cast<char>(pixel);
          }
          if (wrong <= 0xff) {
            held += 8;
            at += 24;
            continue;
          }
        }
        const unsigned pixel = pixelAt(at);
        if (pixel > 0xff) break;
        buffer[held++] = static_cast<char>(pixel);
        at += 3;
      }
      continue;
    }
    if (*at == ' ') {
      at = foundation::pastBlanks(at, end);
      continue;
    }
    const std::string_view word = wad::Words(std::string_view(at, static_cast<std::size_t>(end - at))).next();
    std::uint32_t pixel = 0;
    if (std::string error = wad::readHexValue(word, 0xff, pixel); !error.empty()) return error;
    buffer[held++] = static_cast<char>(pixel);
    at += word.size();
  }
  pixels.append(buffer, held);
  return {};
}

}  // namespace

wad::LumpReading readPicture(std::span<const std::string_view> lines) {
  static const std::string headerHeading = wad::composeHeading(pictureHeaderLayout);
  wad::LumpReading reading;
  std::size_t at = 0;
  if (!wad::headingAt(lines, at, headerHeading)) return reading;
  reading.matched = true;
  std::string bytes;
  if (at >= lines.size()) return reading.failed(at, "expected the picture's header row");
  if (std::string error = wad::readRow(wad::viewOf(pictureHeaderLayout), lines[at], bytes); !error.empty())
    return reading.failed(at, error);
  const std::span<const std::uint8_t> header(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const std::uint32_t width = pictureWidth(header);
  const std::size_t headerLine = at++;
  if (at >= lines.size() || lines[at] != "// offsets") return reading.failed(at, "expected the line // offsets");
  std::vector<std::uint32_t> offsets;
  for (++at; at < lines.size() && lines[at].substr(0, 2) != "//"; ++at) {
    for (const std::string_view word : wad::Words(lines[at])) {
      std::uint32_t value = 0;
      if (std::string error = wad::readHexValue(word, 0xffffffffu, value); !error.empty())
        return reading.failed(at, error);
      offsets.push_back(value);
    }
  }
  bool zeroPads = false;
  if (at < lines.size() && isZeroPaddingLine(lines[at])) {
    zeroPads = true;
    ++at;
  }
  if (!wad::headingAt(lines, at, columnsHeading))
    return reading.failed(at, "expected the line // Column Row Count Pixels");

  // The columns, each a list of posts (from its first in `posts`) or the
  // column whose posts it shares; the pixels of every post, one after the
  // other.
  std::vector<ReadPost> posts;
  std::vector<std::size_t> columns;
  std::vector<std::optional<std::uint32_t>> sharing;
  std::string pixels;
  for (; at < lines.size() && lines[at].substr(0, 2) != "//"; ++at) {
    std::string_view line = lines[at];
    const std::size_t first = firstNotBlank(line);
    bool newColumn = false;
    if (first != std::string_view::npos && line[first] == '(') {
      const std::size_t close = line.find(')');
      if (close == std::string_view::npos) return reading.failed(at, "malformed column index");
      line.remove_prefix(close + 1);
      columns.push_back(posts.size());
      sharing.emplace_back();
      newColumn = true;
      if (const std::size_t shared = line.find_first_not_of(' ');
          shared != std::string_view::npos && line.substr(shared, sharedPostsWords.size()) == sharedPostsWords) {
        std::uint32_t earlier = 0;
        if (std::string error = wad::readHexValue(line.substr(shared + sharedPostsWords.size()), 0xffffffffu, earlier);
            !error.empty())
          return reading.failed(at, error);
        if (earlier + std::size_t{1} >= columns.size() || sharing[earlier])
          return reading.failed(at, "the column shares the posts of no earlier column shown");
        sharing.back() = earlier;
        continue;
      }
    }
    if (columns.empty()) return reading.failed(at, "a post before the first column");
    if (sharing.back()) return reading.failed(at, "a post in a column that shares another's");
    if (!newColumn && first >= 24) {
      // Pixels that run on from the post above.
      if (posts.size() == columns.back()) return reading.failed(at, "pixels without a post");
      if (first == std::string_view::npos) continue;
      if (std::string error = readPixels(line.substr(first), pixels); !error.empty()) return reading.failed(at, error);
      posts.back().size = pixels.size() - posts.back().first;
      continue;
    }
    wad::Words words(line);
    const std::string_view rowStart = words.next();
    const std::string_view count = words.next();
    if (newColumn && rowStart == "0" && count.empty()) continue;
    if (count.empty()) return reading.failed(at, "a post needs its row and its count");
    ReadPost post;
    post.line = at;
    if (std::string error = wad::readHexValue(rowStart, 0xfe, post.rowStart); !error.empty())
      return reading.failed(at, error);
    if (std::string error = wad::readHexValue(count, 0xff, post.count); !error.empty())
      return reading.failed(at, error);
    post.first = pixels.size();
    if (std::string error = readPixels(line.substr(words.at()), pixels); !error.empty())
      return reading.failed(at, error);
    post.size = pixels.size() - post.first;
    posts.push_back(post);
  }
  // A picture that ends early says so in a comment; it is carried, not read.
  if (at != lines.size()) return reading.failed(at, "a picture that ends early is not read");
  if (columns.size() != width)
    return reading.failed(headerLine, "the picture has " + std::to_string(columns.size()) +
                                          " columns, its width says " + std::to_string(width));

  // The header, the offsets, then each column shown, one after the other; a
  // column that shares another's posts shares its offset.
  std::string data;
  data.reserve(pixels.size() + 5 * posts.size() + columns.size());
  std::vector<std::uint32_t> placed(columns.size());
  const std::uint64_t base = headerSize + 4 * std::uint64_t{columns.size()};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (sharing[i]) {
      placed[i] = placed[*sharing[i]];
      continue;
    }
    const std::uint64_t offset = base + data.size();
    if (offset > 0xffffffffu) return reading.failed(headerLine, "the picture grows past 4 GiB");
    placed[i] = static_cast<std::uint32_t>(offset);
    const std::size_t last = i + 1 < columns.size() ? columns[i + 1] : posts.size();
    for (std::size_t p = columns[i]; p < last; ++p) {
      const ReadPost& post = posts[p];
      if (post.size != post.count)
        return reading.failed(post.line, "the post has " + std::to_string(post.size) + " pixels, its count says " +
                                             std::to_string(post.count));
      const std::string_view shown(pixels.data() + post.first, post.size);
      const char before = zeroPads || shown.empty() ? '\0' : shown.front();
      const char after = zeroPads || shown.empty() ? '\0' : shown.back();
      data += static_cast<char>(post.rowStart);
      data += static_cast<char>(post.count);
      data += before;
      data += shown;
      data += after;
    }
    data += '\xff';
  }
  bytes.reserve(bytes.size() + 4 * placed.size() + data.size());
  for (const std::uint32_t offset : placed) foundation::appendLe(bytes, offset, 4);
  bytes += data;
  reading.bytes = std::move(bytes);
  return reading;
}

wad::Exactness pictureExactness(std::span<const std::uint8_t> lump) {
  if (!passesPictureCheck(lump, lump.size())) return wad::Exactness::Unknown;
  const std::uint32_t width = pictureWidth(lump);
  const auto read = readerOf(lump);
  // readPicture lays each column whose offset no earlier column has after the
  // one before; a column at an earlier one's offset shares it.
  std::uint64_t next = headerSize + 4 * std::uint64_t{width};
  std::vector<std::uint32_t> laidOut;
  bool copies = true;
  bool zeros = true;
  PicturePost post;
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint32_t offset = foundation::readLe32(lump, headerSize + 4 * std::size_t{x});
    if (offset != next) {
      if (std::find(laidOut.begin(), laidOut.end(), offset) != laidOut.end()) continue;
      return wad::Exactness::Unknown;
    }
    laidOut.push_back(offset);
    std::uint64_t at = offset;
    PostRead step;
    while ((step = decodePost(read, at, post)) == PostRead::Post) {
      // The pad bytes lie before and after the pixels.
      const std::uint8_t before = lump[at - post.pixels.size() - 2];
      const std::uint8_t after = lump[at - 1];
      if (post.pixels.empty()) {
        if (before != 0 || after != 0) return wad::Exactness::Unknown;
        continue;
      }
      copies = copies && before == post.pixels.front() && after == post.pixels.back();
      zeros = zeros && before == 0 && after == 0;
      if (!copies && !zeros) return wad::Exactness::Unknown;
    }
    if (step != PostRead::EndOfColumn) return wad::Exactness::Unknown;
    next = at;
  }
  if (next != lump.size()) return wad::Exactness::Unknown;
  return copies ? wad::Exactness::AsDumped : wad::Exactness::WithSourceLines;
}

std::string sourceTextOfPicture(std::string_view rendering, std::span<const std::uint8_t>) {
  const std::size_t columns = rendering.find("\n" + std::string(columnsHeading));
  if (columns == std::string_view::npos) return {};
  std::string text(rendering.substr(0, columns + 1));
  text.append(wad::sourceLinePrefix).append(zeroPaddingWords).push_back('\n');
  text.append(rendering.substr(columns + 1));
  return text;
}

namespace {

// Draws the posts of column `x` that start at `offset`; false when the lump
// ends before the column's end marker, inside a post or after one, which the
// dump reports as data running past the end of the lump.
bool drawColumn(std::span<const std::uint8_t> lump, std::uint32_t offset, std::uint32_t x, IndexedImage& image,
                PicturePost& post) {
  const auto read = readerOf(lump);
  std::uint64_t at = offset;
  int previousTop = -1;
  // Rows only grow down a column, so past the last row nothing further shows;
  // the posts are still walked to the end marker.
  bool shows = true;
  for (;;) {
    const PostRead step = decodePost(read, at, post);
    if (step != PostRead::Post) return step == PostRead::EndOfColumn;
    if (!shows) continue;
    int top = post.rowStart;
    if (top <= previousTop) top += previousTop;
    previousTop = top;
    shows = static_cast<std::uint32_t>(top) < image.height;
    if (!shows) continue;
    const std::size_t rows = std::min<std::size_t>(post.pixels.size(), image.height - static_cast<std::size_t>(top));
    std::size_t pixel = static_cast<std::size_t>(top) * image.width + x;
    for (std::size_t row = 0; row < rows; ++row, pixel += image.width) {
      image.indexes[pixel] = post.pixels[row];
      image.covered[pixel] = 1;
    }
  }
}

}  // namespace

std::optional<IndexedImage> drawPicture(std::span<const std::uint8_t> lump) {
  if (!passesPictureCheck(lump, lump.size())) return std::nullopt;
  const auto field = [&lump](std::size_t at) { return wad::decodeNumber(pictureHeaderLayout.fields[at], lump); };
  IndexedImage image(static_cast<std::uint32_t>(field(0)), static_cast<std::uint32_t>(field(1)));
  image.leftOffset = static_cast<std::int16_t>(field(2));
  image.topOffset = static_cast<std::int16_t>(field(3));
  PicturePost post;
  for (std::uint32_t x = 0; x < image.width; ++x) {
    if (!drawColumn(lump, foundation::readLe32(lump, pictureHeaderLayout.size + 4 * std::size_t{x}), x, image, post)) {
      return std::nullopt;
    }
  }
  return image;
}

namespace {

// The longest post a picture is laid out with, and the lowest row that a row
// start can name itself.
constexpr std::uint32_t longestPost = 128;
constexpr int lowestAbsoluteRow = 254;

// Appends one column's posts and its end marker.
void encodeColumn(const IndexedImage& image, std::uint32_t x, std::string& data) {
  int previousTop = -1;
  // A post of the pixels of rows [top, end) of the column, or an empty one.
  const auto post = [&](int rowStart, std::uint32_t top, std::uint32_t end) {
    const std::size_t count = end - top;
    const std::size_t at = data.size();
    data.resize(at + count + 4);
    char* place = data.data() + at;
    place[0] = static_cast<char>(rowStart);
    place[1] = static_cast<char>(count);
    for (std::uint32_t y = top; y < end; ++y)
      place[3 + (y - top)] = static_cast<char>(image.indexes[std::size_t{y} * image.width + x]);
    place[2] = count == 0 ? '\0' : place[3];
    place[3 + count] = count == 0 ? '\0' : place[2 + count];
  };
  // The row start that makes the drawing begin the next post at `top`, after
  // any empty posts that step down to where it can.
  const auto rowStartFor = [&](int top) {
    while (true) {
      if (top <= lowestAbsoluteRow && top > previousTop) return top;
      const int reach = std::min(lowestAbsoluteRow, previousTop);
      if (top - previousTop <= reach) return top - previousTop;
      const int step = previousTop < lowestAbsoluteRow ? lowestAbsoluteRow : reach;
      post(step, 0, 0);
      previousTop = previousTop < lowestAbsoluteRow ? lowestAbsoluteRow : previousTop + reach;
    }
  };
  const std::uint8_t* const covered = image.covered.data() + x;
  for (std::uint32_t y = 0; y < image.height;) {
    if (covered[std::size_t{y} * image.width] == 0) {
      ++y;
      continue;
    }
    const std::uint32_t top = y;
    while (y < image.height && y - top < longestPost && covered[std::size_t{y} * image.width] != 0) ++y;
    post(rowStartFor(static_cast<int>(top)), top, y);
    previousTop = static_cast<int>(top);
  }
  data += '\xff';
}

}  // namespace

std::string encodePicture(const IndexedImage& image) {
  std::string lump(pictureHeaderLayout.size + 4 * std::size_t{image.width}, '\0');
  // Room for every pixel and a post for every few rows, which a drawn picture
  // seldom passes.
  lump.reserve(lump.size() + image.indexes.size() + 8 * std::size_t{image.width});
  foundation::writeLe(lump.data(), image.width, 2);
  foundation::writeLe(lump.data() + 2, image.height, 2);
  foundation::writeLe(lump.data() + 4, static_cast<std::uint16_t>(image.leftOffset), 2);
  foundation::writeLe(lump.data() + 6, static_cast<std::uint16_t>(image.topOffset), 2);
  for (std::uint32_t x = 0; x < image.width; ++x) {
    foundation::writeLe(lump.data() + pictureHeaderLayout.size + 4 * std::size_t{x},
                        static_cast<std::uint32_t>(lump.size()), 4);
    encodeColumn(image, x, lump);
  }
  return lump;
}

std::optional<IndexedImage> drawPicture(wad::WadFile& file, const wad::DirEntry& entry) {
  if (!isPicture(file, entry)) return std::nullopt;
  return drawPicture(wad::LumpView(file, entry).readWhole());
}

}  // namespace lumpwright::graphics
