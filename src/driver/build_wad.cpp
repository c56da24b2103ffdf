/*
 * Turns a source text back into a WAD file in three stages: parse, lay out, write. SourceReader
 * takes lines from LineReader and fills a Wad with the header, entries, fillers and file size.
 * Layout compares each entry's decoded bytes with the length it had in the file, shifts what lies
 * behind a changed lump, and returns the output as positioned pieces. TemporaryFile receives the
 * pieces and is renamed over the output at the end. The pieces are views into the Wad and the
 * Layout, so both must live until the writing is done.
 */
#include "driver/build_wad.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "driver/source_text.hpp"
#include "driver/zadaruv.hpp"
#include "foundation/bytes.hpp"
#include "foundation/escape.hpp"
#include "foundation/number_text.hpp"
#include "wad/directory.hpp"

namespace lumpwright::driver {

namespace {

// A line shorter than the prefix compares unequal, since substr stops at the end of the line.
bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// The text read line by line, with lines looked at ahead put back. The lines
// ahead are kept in a ring of strings that trade buffers with the caller's,
// so that reading reuses memory rather than taking it for each line.
class LineReader {
 public:
  explicit LineReader(std::FILE* stream) : stream_(stream) {}

  // The next line without its line end; false at the end of the text. A last
  // line without a line end is a cut text.
  bool next(std::string& line) {
    // The swap leaves the caller's old buffer in the ring slot, where a later read fills it again.
    if (count_ != 0) {
      std::swap(line, ahead_[head_]);
      head_ = (head_ + 1) % ahead_.size();
      --count_;
    } else if (!read(line)) {
      return false;
    }
    // Counts only lines handed out, so looking ahead does not change the number that errors
    // report.
    ++number_;
    return true;
  }
  // The line after the next `skip` ones, left to be read.
  const std::string* peek(std::size_t skip = 0) {
    // The pointer returned holds until the next call of next() or peek(): the first swaps the
    // string away, the second may move the ring.
    while (count_ <= skip) {
      // A full ring is turned so that its oldest line is at index 0 before it grows; otherwise the
      // new slots would land in the middle of the wrapped lines. With two slots and head_ 1 the
      // order 1, 0 becomes 0, 1, and then two free slots follow. The empty ring also passes here
      // first, which keeps the modulo below from dividing by zero.
      if (count_ == ahead_.size()) {
        std::rotate(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(head_), ahead_.end());
        head_ = 0;
        ahead_.resize(std::max<std::size_t>(2, 2 * ahead_.size()));
      }
      if (!read(ahead_[(head_ + count_) % ahead_.size()])) return nullptr;
      ++count_;
    }
    return &ahead_[(head_ + skip) % ahead_.size()];
  }
  std::uint64_t number() const { return number_; }

 private:
  bool read(std::string& line) {
    line.clear();
    while (true) {
      // A line may span several buffers: the part found so far stays in `line` while the buffer is
      // filled again.
      if (at_ == filled_) {
        filled_ = std::fread(buffer_.get(), 1, bufferSize, stream_);
        at_ = 0;
        if (filled_ == 0) break;
      }
      const char* start = buffer_.get() + at_;
      const void* end = std::memchr(start, '\n', filled_ - at_);
      if (end != nullptr) {
        const auto size = static_cast<std::size_t>(static_cast<const char*>(end) - start);
        line.append(start, size);
        at_ += size + 1;
        return true;
      }
      line.append(start, filled_ - at_);
      at_ = filled_;
    }
    if (std::ferror(stream_) != 0) throw SourceError{number_ + 1 + count_, "the text cannot be read"};
    if (!line.empty()) throw SourceError{number_ + 1 + count_, "the text ends inside a line: it is cut"};
    return false;
  }

  static constexpr std::size_t bufferSize = std::size_t{1} << 16;
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(bufferSize);
  std::size_t filled_ = 0;
  std::size_t at_ = 0;
  std::FILE* stream_;
  std::vector<std::string> ahead_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::uint64_t number_ = 0;
};

// `start` and `length` are what the listing says, `bytes` what the text decodes to. A difference
// between them is how Layout notices an edited lump.
struct Entry {
  std::array<char, 8> nameField{};
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  std::string bytes;
};

// Bytes that the text gives by their position in the file rather than through an entry.
struct Filler {
  std::uint64_t position;
  std::string bytes;
};

// Without a header there are no entries either, and the fillers alone carry the content.
// `entryCount` is the header's own number and is not checked against `entries`; `fileSize` is the
// size before any lump changed its length.
struct Wad {
  bool hasHeader = false;
  std::array<char, 4> identification{};
  std::uint32_t entryCount = 0;
  std::uint32_t directoryStart = 0;
  std::vector<Entry> entries;
  std::vector<Filler> fillers;
  std::uint64_t fileSize = 0;
  // Where layout errors are told.
  std::uint64_t closingLine = 0;
};

// A field of `size` bytes holding `name` NUL-padded.
template <std::size_t size>
std::array<char, size> fieldOf(const std::string& name, std::uint64_t line, const char* what) {
  // A name of exactly `size` bytes is accepted and fills the field with no NUL after it.
  if (name.size() > size)
    throw SourceError{line, std::string(what) + " is longer than " + std::to_string(size) + " bytes"};
  std::array<char, size> field{};
  std::copy(name.begin(), name.end(), field.begin());
  return field;
}

// Whether the listing line shows the field as `name`: its bytes before the
// first NUL, escaped and read back, without trailing blanks.
template <std::size_t size>
bool fieldShowsAs(const std::array<char, size>& field, const std::string& name) {
  // A field without a NUL is taken whole. One holding "A", a NUL and then other bytes shows as
  // "A", so a listing that still says "A" keeps those hidden bytes, while a renamed entry drops
  // them.
  const std::string_view beforeNul(
      field.data(), static_cast<std::size_t>(std::find(field.begin(), field.end(), '\0') - field.begin()));
  std::string shown = foundation::unescape(foundation::EscapedName(beforeNul).view());
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown == name;
}

// Parses the text from top to bottom in a single pass, deciding by one or two lines of lookahead
// where each part ends.
class SourceReader {
 public:
  explicit SourceReader(std::FILE* stream) : lines_(stream) {}

  // Good for one call, since the result is moved out of the reader.
  Wad read() {
    readUpToMark();
    std::string line = expectLine("the WAD header's line");
    if (const auto header = wad::readHeaderLine(line)) {
      wad_.hasHeader = true;
      wad_.identification = fieldOf<4>(header->identification, lines_.number(), "the identification");
      wad_.entryCount = header->entryCount;
      wad_.directoryStart = header->directoryStart;
      // This line is optional; it carries the exact four bytes where the header's listing line
      // cannot show them.
      if (const std::string* after = lines_.peek(); after != nullptr && isAdded(*after, identificationWords)) {
        lines_.next(line);
        const auto field = addedBytes<4>(line, identificationWords);
        // The listing line wins when it was edited.
        if (fieldShowsAs(field, header->identification)) wad_.identification = field;
      }
      readEntries();
    } else if (startsWith(line, headerCutPrefix)) {
      // readEntries() consumes the empty line before the tail in the other branch; taking it here
      // lets readTail() start at the same place in both.
      line = expectLine("an empty line");
      if (!line.empty()) throw SourceError{lines_.number(), "an empty line should follow"};
    } else {
      throw SourceError{lines_.number(), "not the WAD header's listing line"};
    }
    readTail();
    return std::move(wad_);
  }

 private:
  // Whether `line` is an added line that begins with `words`.
  static bool isAdded(std::string_view line, std::string_view words) {
    return startsWith(line, addedLinePrefix) && startsWith(line.substr(addedLinePrefix.size()), words);
  }

  // A failed next() does not advance the line number, hence the 1 added to name the line that
  // should have been there.
  std::string expectLine(const char* what) {
    std::string line;
    if (!lines_.next(line))
      throw SourceError{lines_.number() + 1, std::string("the text ends where ") + what + " should be: it is cut"};
    return line;
  }

  // Consumes the comment lines at the top, the mark included. The mark is tested first, so it need
  // not be a comment itself.
  void readUpToMark() {
    std::string line;
    while (true) {
      line = expectLine("the line that marks a source");
      if (line == sourceMarkLine) return;
      if (!startsWith(line, "//")) throw SourceError{lines_.number(), "not a source text: this line is no comment"};
    }
  }

  // The caller has checked with isAdded() that the line begins with the prefix and `words`, which
  // keeps the substr offset within the line.
  template <std::size_t size>
  std::array<char, size> addedBytes(const std::string& line, std::string_view words) {
    const auto bytes = readHexBytes(std::string_view(line).substr(addedLinePrefix.size() + words.size()));
    if (!bytes || bytes->size() != size)
      throw SourceError{lines_.number(), "expected " + std::to_string(size) + " hex bytes"};
    std::array<char, size> field{};
    std::copy(bytes->begin(), bytes->end(), field.begin());
    return field;
  }

  // Whether the next lines begin the tail: an empty line, then filler lines or
  // the closing line.
  bool atTail() {
    // Consumes nothing. An empty line alone does not settle it, as one may also stand inside a
    // rendering; the line after it decides.
    const std::string* line = lines_.peek();
    if (line == nullptr || !line->empty()) return false;
    const std::string* after = lines_.peek(1);
    return after != nullptr && (isAdded(*after, fillerWords) || startsWith(*after, closingLinePrefix));
  }

  void readEntries() {
    std::string line;
    while (true) {
      if (atTail()) {
        // Drops the empty line, so that readTail() begins at a filler or the closing line.
        lines_.next(line);
        return;
      }
      line = expectLine("the closing line");
      if (startsWith(line, directoryCutPrefix)) continue;
      const auto listing = wad::readListingLine(line);
      if (!listing) throw SourceError{lines_.number(), "not a listing line"};
      readEntry(*listing);
    }
  }

  // Takes the parts in a fixed order: the optional exact name, the optional count with its view
  // lines, then the rendering or hex dump. It leaves the line that ends the entry unread for
  // readEntries().
  void readEntry(const wad::ListingLine& listing) {
    Entry entry;
    const std::uint64_t listingNumber = lines_.number();
    entry.nameField = fieldOf<8>(listing.name, listingNumber, "the name");
    entry.start = listing.start;
    entry.length = listing.length;
    std::string line;
    if (const std::string* after = lines_.peek(); after != nullptr && isAdded(*after, nameFieldWords)) {
      lines_.next(line);
      const auto field = addedBytes<8>(line, nameFieldWords);
      if (fieldShowsAs(field, listing.name)) entry.nameField = field;
    }
    std::optional<std::uint64_t> viewLines;
    if (const std::string* after = lines_.peek(); after != nullptr && isAdded(*after, carriedWords)) {
      lines_.next(line);
      const std::string_view rest = std::string_view(line).substr(addedLinePrefix.size() + carriedWords.size());
      const std::size_t end = rest.find(' ');
      // The count is hexadecimal, so "10" means 16 lines. With no blank after it the value stays
      // empty, and the test below stops before calling substr with an end that was not found.
      viewLines = end == std::string_view::npos ? std::nullopt : foundation::readHexNumber(rest.substr(0, end));
      if (!viewLines || rest.substr(end) != carriedWordsEnd) throw SourceError{lines_.number(), "malformed line count"};
      // The view is passed over undecoded: with a count present, the bytes come from the hex lines
      // that follow it.
      for (std::uint64_t i = 0; i < *viewLines; ++i) expectLine("a line of the view");
    }
    // The lines of the rendering, up to the next entry or the tail, gathered in
    // one text.
    block_.clear();
    lineEnds_.clear();
    // Adding the index of a gathered line to this gives its line number in the text for the errors
    // below.
    const std::uint64_t firstNumber = lines_.number() + 1;
    while (!atTail()) {
      const std::string* next = lines_.peek();
      if (next == nullptr) throw SourceError{lines_.number() + 1, "the text ends before its closing line: it is cut"};
      if (endsRendering(*next)) break;
      // Appending can move the block's memory, so only end offsets are kept here and the views are
      // made once the block is complete. Lines of 3 and 5 bytes give the ends 3 and 8, and then
      // the views 0 to 3 and 3 to 8.
      block_ += *next;
      lineEnds_.push_back(block_.size());
      lines_.next(line);
    }
    views_.clear();
    for (std::size_t start = 0; const std::size_t end : lineEnds_) {
      views_.emplace_back(block_.data() + start, end - start);
      start = end;
    }
    if (viewLines) {
      // Each hex line is decoded by itself, with comment lines between them left out.
      for (std::size_t i = 0; i < views_.size(); ++i) {
        if (!startsWith(views_[i], "//") && !appendHexLine(views_[i], entry.bytes))
          throw SourceError{firstNumber + i, "not a hex dump line"};
      }
    } else {
      // Without a line count the rendering itself is the source, and it is decoded as a whole.
      Decoded decoded = decodeRendering(views_);
      if (!decoded.bytes) throw SourceError{firstNumber + decoded.errorLine, decoded.error};
      entry.bytes = std::move(*decoded.bytes);
    }
    wad_.entries.push_back(std::move(entry));
  }

  // Decodes the line as a rendering of one line. A line that yields no bytes counts as a failure,
  // so it is reported rather than passed over.
  static bool appendHexLine(std::string_view line, std::string& bytes) {
    const std::string_view one[] = {line};
    const Decoded decoded = decodeRendering(one);
    if (!decoded.bytes || decoded.bytes->empty()) return false;
    bytes += *decoded.bytes;
    return true;
  }

  // Accepts any number of filler lines and then exactly one closing line, which must be the last
  // line of the text.
  void readTail() {
    std::string line;
    while (true) {
      line = expectLine("the closing line");
      if (isAdded(line, fillerWords)) {
        const std::string_view rest = std::string_view(line).substr(addedLinePrefix.size() + fillerWords.size());
        const std::size_t colon = rest.find(": ");
        const auto position =
            colon == std::string_view::npos ? std::nullopt : foundation::readHexNumber(rest.substr(0, colon));
        // A missing colon or a bad position leaves `position` empty; the bytes are then not looked
        // at, and one error covers all these cases.
        const auto bytes = position ? readHexBytes(rest.substr(colon + 2)) : std::nullopt;
        if (!bytes) throw SourceError{lines_.number(), "malformed bytes line"};
        wad_.fillers.push_back({*position, *bytes});
        continue;
      }
      if (startsWith(line, closingLinePrefix) && line.ends_with(closingLineSuffix)) {
        const std::string_view number = std::string_view(line).substr(
            closingLinePrefix.size(), line.size() - closingLinePrefix.size() - closingLineSuffix.size());
        const auto size = foundation::readHexNumber(number);
        if (!size) throw SourceError{lines_.number(), "malformed file size"};
        wad_.fileSize = *size;
        // Kept because size errors are found only after parsing, when the reader is gone.
        wad_.closingLine = lines_.number();
        if (lines_.peek() != nullptr) throw SourceError{lines_.number() + 1, "a line after the closing line"};
        return;
      }
      throw SourceError{lines_.number(), "unknown line: expected bytes or the closing line"};
    }
  }

  LineReader lines_;
  Wad wad_;
  // The lines of the rendering being read, kept to reuse their memory.
  std::string block_;
  // `views_` points into `block_` and is stale once the next entry clears it.
  std::vector<std::size_t> lineEnds_;
  std::vector<std::string_view> views_;
};

// One stretch of the output file.
struct Piece {
  // `bytes` is not owned: it points into the Wad's entries and fillers or into the Layout's
  // directory and header.
  std::uint64_t position;
  std::string_view bytes;
};

// Where every piece of the WAD goes. Unedited, everything stays where it was.
// A lump whose bytes changed in length moves what lay after it by the
// difference; a lump that had no bytes in the file and gains some goes to the
// end.
class Layout {
 public:
  explicit Layout(Wad& wad) : wad_(wad) {}

  // Call it once, and before size(): it appends to the shifts and sets the final size. Where
  // pieces overlap, the later one in the result overwrites the earlier, which puts the directory
  // over the lumps and the header over everything.
  std::vector<Piece> pieces() {
    // Keyed by start and length in the file, so that several entries sharing one stretch move what
    // follows by a single difference, not once for each entry.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::int64_t> grown;
    for (Entry& entry : wad_.entries) {
      const std::uint64_t inside = inFile(entry);
      // A lump with nothing in the file has no stretch to grow, so it moves nothing and is placed
      // at the end further down.
      if (entry.bytes.size() == inside || inside == 0) continue;
      grown.emplace(std::make_pair(std::uint64_t{entry.start}, inside),
                    static_cast<std::int64_t>(entry.bytes.size()) - static_cast<std::int64_t>(inside));
    }
    for (const auto& [span, difference] : grown) shifts_.push_back({span.first + span.second, difference});
    // Take a file of 1000 bytes where a lump at 100 grows from 50 to 60 and one at 200 shrinks
    // from 20 to 15. The shifts are 150 with +10 and 220 with -5, summed to +10 and +5: a
    // directory at 900 moves to 905 and the file ends at 1005.
    std::sort(shifts_.begin(), shifts_.end());
    // Each shift then holds the sum of the differences up to it.
    for (std::size_t i = 1; i < shifts_.size(); ++i) shifts_[i].difference += shifts_[i - 1].difference;

    const std::int64_t total = shifts_.empty() ? 0 : shifts_.back().difference;
    std::uint64_t end = static_cast<std::uint64_t>(static_cast<std::int64_t>(wad_.fileSize) + total);

    std::vector<Piece> result;
    for (const Filler& filler : wad_.fillers) result.push_back({moved(filler.position), filler.bytes});
    // Sized in full before a view of it is taken below. Each record is 16 bytes: start, length and
    // the 8-byte name.
    directory_.resize(wad_.entries.size() * 16);
    for (std::size_t i = 0; i < wad_.entries.size(); ++i) {
      Entry& entry = wad_.entries[i];
      const std::uint64_t inside = inFile(entry);
      std::uint64_t start = moved(entry.start);
      // The listed length is kept for an unchanged lump, even when it runs past the end of the
      // file: with 100 listed and 40 bytes present, 100 is written back.
      std::uint64_t length = entry.length;
      if (entry.bytes.size() != inside) {
        length = entry.bytes.size();
        if (inside == 0) {
          // Advancing `end` each time places several such lumps one behind another.
          start = end;
          end += entry.bytes.size();
        }
      }
      // Starts and lengths are 32-bit fields in the directory, and a larger value would be cut
      // without notice.
      if (start > 0xffffffffu || length > 0xffffffffu) throw SourceError{wad_.closingLine, "the WAD grows past 4 GiB"};
      foundation::writeLe(directory_.data() + 16 * i, static_cast<std::uint32_t>(start), 4);
      foundation::writeLe(directory_.data() + 16 * i + 4, static_cast<std::uint32_t>(length), 4);
      std::copy(entry.nameField.begin(), entry.nameField.end(), directory_.data() + 16 * i + 8);
      result.push_back({start, entry.bytes});
    }
    if (wad_.hasHeader) {
      const std::uint64_t directoryStart = moved(wad_.directoryStart);
      if (directoryStart > 0xffffffffu) throw SourceError{wad_.closingLine, "the WAD grows past 4 GiB"};
      std::copy(wad_.identification.begin(), wad_.identification.end(), header_.begin());
      foundation::writeLe(header_.data() + 4, wad_.entryCount, 4);
      foundation::writeLe(header_.data() + 8, static_cast<std::uint32_t>(directoryStart), 4);
      result.push_back({directoryStart, directory_});
      result.push_back({0, std::string_view(header_.data(), header_.size())});
    }
    size_ = end;
    return result;
  }
  std::uint64_t size() const { return size_; }

 private:
  // The number of the entry's bytes that lie within the file as read: in a file of 1000, a lump at
  // 990 with length 50 has 10. The first test also keeps the subtraction from wrapping.
  std::uint64_t inFile(const Entry& entry) const {
    if (entry.start >= wad_.fileSize) return 0;
    return std::min<std::uint64_t>(entry.length, wad_.fileSize - entry.start);
  }
  // A position moved by the differences of every lump that ends at or before it.
  std::uint64_t moved(std::uint64_t position) const {
    // Finds the first shift that ends beyond the position; the one before it holds the sum that
    // applies. A position equal to an end is moved, so a lump directly behind a grown one makes
    // room for it.
    const auto after = std::upper_bound(shifts_.begin(), shifts_.end(), position,
                                        [](std::uint64_t at, const Shift& shift) { return at < shift.after; });
    const std::int64_t by = after == shifts_.begin() ? 0 : std::prev(after)->difference;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(position) + by);
  }

  // Where a lump that changed its length ends in the file as read, and the
  // difference it makes; once sorted, summed over it and those before it.
  struct Shift {
    std::uint64_t after;
    std::int64_t difference;
    // Shifts with the same end may sort in either order, because moved() passes both and takes the
    // full sum.
    bool operator<(const Shift& other) const { return after < other.after; }
  };
  Wad& wad_;
  std::vector<Shift> shifts_;
  std::string directory_;
  std::array<char, 12> header_{};
  std::uint64_t size_ = 0;
};

// A temporary file beside the output, renamed into place once whole.
class TemporaryFile {
 public:
  // The folder is that of the output because rename cannot cross file systems: "/tmp/out.wad"
  // gives a temporary name in "/tmp/", and a bare "out.wad" one in "./".
  explicit TemporaryFile(const std::string& outPath) : outPath_(outPath) {
    const std::size_t slash = outPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : outPath.substr(0, slash + 1);
    path_ = (slash == std::string::npos ? "./" : folder) + ".lumpwright-build-XXXXXX";
    // mkstemp replaces the six X in place, so `path_` then holds the real name for the rename or
    // the removal.
    descriptor_ = mkstemp(path_.data());
    if (descriptor_ < 0) fail("cannot create a temporary file in its folder");
    // The mask can be read only by setting it, so it is put back at once. mkstemp makes the file
    // private to its owner; this gives it the mode of an ordinary new file, 0644 under a mask of
    // 022.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor_, 0666 & ~mask);
  }
  // Runs on errors too: a file that was not renamed is removed, so a failed build leaves no
  // temporary file behind.
  ~TemporaryFile() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!renamed_) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // pwrite may take fewer bytes than asked, so the loop goes on with the rest at the advanced
  // position. Pieces may come in any order, and gaps between them read as zeros.
  void write(std::uint64_t position, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t done = pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(position));
      if (done <= 0) fail(std::strerror(errno));
      bytes.remove_prefix(static_cast<std::size_t>(done));
      position += static_cast<std::uint64_t>(done);
    }
  }
  void finish(std::uint64_t size) {
    // Sets the exact size, also when no piece reaches the end.
    if (ftruncate(descriptor_, static_cast<off_t>(size)) != 0) fail(std::strerror(errno));
    // Closing comes before the rename because a write error may only show up here. The descriptor
    // is cleared either way, which keeps the destructor from closing it a second time.
    if (close(descriptor_) != 0) {
      descriptor_ = -1;
      fail(std::strerror(errno));
    }
    descriptor_ = -1;
    if (rename(path_.c_str(), outPath_.c_str()) != 0) fail(std::strerror(errno));
    renamed_ = true;
  }

 private:
  [[noreturn]] void fail(const std::string& why) { throw OutputFileError{"cannot write " + outPath_ + ": " + why}; }

  std::string outPath_;
  std::string path_;
  int descriptor_ = -1;
  bool renamed_ = false;
};

}  // namespace

void buildWad(const std::string& textPath, const std::string& outPath) {
  std::FILE* stream = textPath == "-" ? stdin : std::fopen(textPath.c_str(), "rb");
  if (stream == nullptr) throw SourceError{0, "cannot open the text"};
  struct Closer {
    std::FILE* stream;
    ~Closer() {
      if (stream != stdin) std::fclose(stream);
    }
  } closer{stream};
  // The whole text is parsed and checked before the output is touched.
  Wad wad = SourceReader(stream).read();

  // Every byte below the file's size is carried by a line of the text, so the
  // size cannot ask for more than the text holds.
  std::uint64_t carried = wad.hasHeader ? 12 : 0;
  for (const Filler& filler : wad.fillers) carried = std::max(carried, filler.position + filler.bytes.size());
  for (const Entry& entry : wad.entries) carried = std::max(carried, entry.start + std::uint64_t{entry.bytes.size()});
  // The directory counts as carried too, at 16 bytes an entry: from 900 with 4 entries it reaches
  // 964.
  if (wad.hasHeader && !wad.entries.empty())
    carried = std::max(carried, wad.directoryStart + 16 * std::uint64_t{wad.entries.size()});
  if (wad.fileSize > carried)
    throw SourceError{wad.closingLine, "the file size is larger than the bytes the text carries"};

  Layout layout(wad);
  const std::vector<Piece> pieces = layout.pieces();
  // Created only after the layout has succeeded, so an error in the text makes no file at all.
  TemporaryFile output(outPath);
  for (const Piece& piece : pieces) {
    // An entry may name a start beyond the end of the file. Skipping it keeps the file from
    // growing and the subtraction below from wrapping; a piece that crosses the end is cut there.
    if (piece.position >= layout.size()) continue;
    output.write(piece.position, piece.bytes.substr(0, static_cast<std::size_t>(layout.size() - piece.position)));
  }
  output.finish(layout.size());
}

}  // namespace lumpwright::driver
