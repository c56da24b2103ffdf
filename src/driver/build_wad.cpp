#include "driver/build_wad.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "driver/dump_wad.hpp"
#include "driver/folder_form.hpp"
#include "driver/lump_store.hpp"
#include "driver/source_text.hpp"
#include "foundation/bytes.hpp"
#include "foundation/descriptors.hpp"
#include "foundation/escape.hpp"
#include "foundation/job_pool.hpp"
#include "foundation/number_text.hpp"
#include "wad/directory.hpp"

namespace lumpwright::driver {

namespace {

// A line shorter than the prefix compares unequal, since substr stops at the end of the line.
bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// The text read line by line, each line a view into the buffer the text is
// read into, with a few lines looked at ahead. A view lasts until the next
// line is read or looked at.
class LineReader {
 public:
  explicit LineReader(std::FILE* stream) : stream_(stream) {}

  // The next line without its line end; false at the end of the text. A last
  // line without a line end is a cut text.
  bool next(std::string& line) {
    const std::string_view* view = peek();
    if (view == nullptr) return false;
    line.assign(*view);
    skip();
    return true;
  }
  // Passes over the next line, which peek has read.
  void skip() {
    head_ = (head_ + 1) % ahead_.size();
    --count_;
    ++number_;
  }
  // The line after the next `skip` ones (at most 2), left to be read.
  const std::string_view* peek(std::size_t skip = 0) {
    while (count_ <= skip) {
      if (!findLine()) return nullptr;
    }
    return &ahead_[(head_ + skip) % ahead_.size()];
  }
  // Appends the lines from the next one on to `text`, each with its LF, and
  // where each LF stands in `text` to `lineEnds`, up to an empty line or one
  // that `ends` (not empty), which is left to be read. Lines looked at ahead,
  // and texts with CR LF line ends, are left to peek.
  template <typename Ends>
  void gather(std::string& text, std::vector<std::size_t>& lineEnds, Ends ends) {
    if (count_ != 0 || crlf_) return;
    std::size_t run = scan_;
    while (true) {
      const char* start = buffer_.data() + scan_;
      const void* found = std::memchr(start, '\n', filled_ - scan_);
      if (found == nullptr) {
        text.append(buffer_.data() + run, scan_ - run);
        if (!fill()) return;
        run = scan_;
        continue;
      }
      const std::string_view line(start, static_cast<std::size_t>(static_cast<const char*>(found) - start));
      if (line.empty() || ends(line)) break;
      lineEnds.push_back(text.size() + (scan_ - run) + line.size());
      scan_ += line.size() + 1;
      ++number_;
    }
    text.append(buffer_.data() + run, scan_ - run);
  }
  std::uint64_t number() const { return number_; }
  // The bytes of the text read into the buffer so far.
  std::uint64_t bytesRead() const { return bytesRead_; }

 private:
  // Finds the line after those ahead; false at the end of the text.
  bool findLine() {
    while (true) {
      const void* end = std::memchr(buffer_.data() + scan_, '\n', filled_ - scan_);
      if (end != nullptr) {
        const auto size = static_cast<std::size_t>(static_cast<const char*>(end) - buffer_.data()) - scan_;
        std::string_view line(buffer_.data() + scan_, size);
        scan_ += size + 1;
        if (crlf_ || number_ + count_ == 0) [[unlikely]]
          endCrLf(line);
        ahead_[(head_ + count_) % ahead_.size()] = line;
        ++count_;
        return true;
      }
      if (!fill()) break;
    }
    if (std::ferror(stream_) != 0) throw SourceError{number_ + 1 + count_, "the text cannot be read"};
    if (scan_ != filled_) throw SourceError{number_ + 1 + count_, "the text ends inside a line: it is cut"};
    return false;
  }
  // Reads more of the text after what the buffer holds, keeping the lines
  // ahead and the one being found; false when there is no more.
  bool fill() {
    const char* base = buffer_.data();
    const std::size_t from = count_ != 0 ? static_cast<std::size_t>(ahead_[head_].data() - base) : scan_;
    std::array<std::size_t, 4> starts{};
    for (std::size_t i = 0; i < count_; ++i)
      starts[i] = static_cast<std::size_t>(ahead_[(head_ + i) % ahead_.size()].data() - base) - from;
    if (from != 0) {
      std::memmove(buffer_.data(), base + from, filled_ - from);
      filled_ -= from;
      scan_ -= from;
    }
    if (filled_ == buffer_.size()) buffer_.resize(2 * buffer_.size());
    for (std::size_t i = 0; i < count_; ++i) {
      std::string_view& line = ahead_[(head_ + i) % ahead_.size()];
      line = {buffer_.data() + starts[i], line.size()};
    }
    const std::size_t got = std::fread(buffer_.data() + filled_, 1, buffer_.size() - filled_, stream_);
    filled_ += got;
    bytesRead_ += got;
    return got != 0;
  }
  // A text saved with CR LF line ends, as its first line's shows, is read as
  // the LF text it was: each line loses the one CR before its LF.
  void endCrLf(std::string_view& line) {
    const std::uint64_t number = number_ + 1 + count_;
    if (number == 1) crlf_ = line.ends_with('\r');
    if (!crlf_) return;
    if (!line.ends_with('\r'))
      throw SourceError{number, "this line ends with LF alone, where the text's lines end with CR LF"};
    line.remove_suffix(1);
  }

  std::FILE* stream_;
  std::vector<char> buffer_ = std::vector<char>(std::size_t{1} << 18);
  // The text read is [0, filled_); lines are looked for from scan_.
  std::size_t filled_ = 0;
  std::size_t scan_ = 0;
  std::array<std::string_view, 4> ahead_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::uint64_t number_ = 0;
  std::uint64_t bytesRead_ = 0;
  bool crlf_ = false;
};

struct Entry {
  std::array<char, 8> nameField{};
  // The position and length its listing line writes, which are hints; none
  // for an entry listed as "(new)".
  bool hinted = true;
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  // Held in the lump store, once for copies that give the same bytes.
  StoredLump bytes;
  std::uint64_t line = 0;
};

struct Filler {
  std::uint64_t position;
  std::string bytes;
  std::uint64_t line;
};

struct Wad {
  bool hasHeader = false;
  std::array<char, 4> identification{};
  std::uint32_t entryCount = 0;
  std::uint32_t directoryStart = 0;
  std::uint64_t headerLine = 0;
  std::vector<Entry> entries;
  // A directory cut by the file's end: how many entries the notice says the
  // file holds whole, and the notice's line.
  std::optional<std::uint32_t> cutAfter;
  std::uint64_t cutLine = 0;
  std::vector<Filler> fillers;
  std::uint64_t fileSize = 0;
};

// The lines of one entry's rendering and, once decoded, its bytes or the first
// line that is wrong. It may be decoded on another thread, which says so
// through `ready`.
struct Decoding {
  // The lines, each ending with LF, where each LF stands, and views of the
  // lines without it.
  std::string text;
  std::vector<std::size_t> ends;
  std::vector<std::string_view> lines;
  // A view's lines: hex lines among comments.
  bool view = false;
  std::uint64_t largest = 0;
  wad::LumpReading reading;
  std::exception_ptr failure;
  std::atomic<bool> ready = false;

  void clear() {
    text.clear();
    ends.clear();
    reading = {};
    failure = nullptr;
    ready.store(false, std::memory_order_relaxed);
  }
  void add(std::string_view line) {
    text += line;
    ends.push_back(text.size());
    text += '\n';
  }
  void split() {
    lines.clear();
    std::size_t start = 0;
    for (const std::size_t end : ends) {
      lines.emplace_back(text.data() + start, end - start);
      start = end + 1;
    }
  }
  void run() noexcept {
    try {
      split();
      if (view) {
        readView();
      } else {
        reading = decodeRendering(lines, largest);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    ready.store(true, std::memory_order_release);
    ready.notify_one();
  }

 private:
  void readView() {
    reading = {};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].starts_with("//")) continue;
      const std::string_view one[] = {lines[i]};
      const wad::LumpReading decoded = decodeRendering(one);
      if (!decoded.error.empty() || decoded.bytes.empty()) {
        reading.failed(i, "not a hex dump line");
        return;
      }
      reading.bytes += decoded.bytes;
    }
  }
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

// The bytes of lumps a WAD can hold: every one of them lies below 4 GiB. The
// bytes between lumps are carried as hex, which no text makes larger than
// itself.
constexpr std::uint64_t maxWadBytes = std::uint64_t{1} << 32;

class SourceReader {
 public:
  // With a folder, the text is the folder's and its references read its files.
  SourceReader(std::FILE* stream, LumpStore& store, const FolderReader* folder,
               std::optional<graphics::Palette> palette, const foundation::Progress& progress, std::uint64_t textSize)
      : lines_(stream), store_(store), folder_(folder), palette_(palette), progress_(progress), textSize_(textSize) {}

  Wad read() {
    readUpToMark();
    std::string line = expectLine("the WAD header's line");
    if (const auto header = wad::readHeaderLine(line)) {
      wad_.hasHeader = true;
      wad_.headerLine = lines_.number();
      wad_.identification = fieldOf<4>(header->identification, lines_.number(), "the identification");
      wad_.entryCount = header->entryCount;
      wad_.directoryStart = header->directoryStart;
      if (const std::string_view* after = lines_.peek(); after != nullptr && isAddedLine(*after, identificationWords)) {
        lines_.next(line);
        const auto field = addedBytes<4>(line, identificationWords);
        // The listing line wins when it was edited.
        if (fieldShowsAs(field, header->identification)) wad_.identification = field;
      }
      try {
        readEntries();
      } catch (const SourceError&) {
        // An entry before the error line may be wrong too, and comes first.
        keepPending();
        throw;
      }
      keepPending();
    } else if (startsWith(line, headerCutPrefix)) {
      line = expectLine("an empty line");
      if (!line.empty()) throw SourceError{lines_.number(), "an empty line should follow"};
    } else {
      throw SourceError{lines_.number(), "not the WAD header's listing line"};
    }
    readTail();
    readReferences();
    return std::move(wad_);
  }

 private:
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
    const std::string_view* line = lines_.peek();
    if (line == nullptr || !line->empty()) return false;
    const std::string_view* after = lines_.peek(1);
    return after != nullptr && (isAddedLine(*after, fillerWords) || startsWith(*after, closingLinePrefix));
  }

  void readEntries() {
    std::string line;
    while (true) {
      if (atTail()) {
        lines_.next(line);
        return;
      }
      line = expectLine("the closing line");
      if (startsWith(line, directoryCutPrefix)) {
        readCutNotice(line);
        continue;
      }
      if (const auto listing = wad::readListingLine(line)) {
        readEntry(*listing, true);
      } else if (auto name = wad::readNewListingLine(line)) {
        readEntry({.name = std::move(*name)}, false);
      } else {
        throw SourceError{lines_.number(), "not a listing line"};
      }
      if (progress_) progress_(lines_.bytesRead(), textSize_, std::string_view(line).substr(0, line.find(' ')));
    }
  }

  // "// the directory runs past the end of the file after N of M entries".
  void readCutNotice(std::string_view line) {
    const std::string_view rest = line.substr(directoryCutPrefix.size());
    const std::size_t of = rest.find(' ');
    const auto after = of == std::string_view::npos ? std::nullopt : foundation::readHexNumber(rest.substr(0, of));
    if (!after || *after > 0xffffffffu || wad_.cutAfter)
      throw SourceError{lines_.number(), "malformed notice of a cut directory"};
    wad_.cutAfter = static_cast<std::uint32_t>(*after);
    wad_.cutLine = lines_.number();
  }

  void readEntry(const wad::ListingLine& listing, bool hinted) {
    Entry entry;
    const std::uint64_t listingNumber = lines_.number();
    entry.nameField = fieldOf<8>(listing.name, listingNumber, "the name");
    entry.hinted = hinted;
    entry.start = listing.start;
    entry.length = listing.length;
    entry.line = listingNumber;
    std::string line;
    if (const std::string_view* after = lines_.peek(); after != nullptr && isAddedLine(*after, nameFieldWords)) {
      lines_.next(line);
      const auto field = addedBytes<8>(line, nameFieldWords);
      if (fieldShowsAs(field, listing.name)) entry.nameField = field;
    }
    const std::optional<std::uint64_t> viewLines = readView();
    std::optional<Reference> reference;
    if (!viewLines) reference = readReferenceLine();
    // The lines of the rendering, up to the next entry or the tail, gathered in
    // one text.
    std::shared_ptr<Decoding> decoding = spareDecoding();
    Decoding& lines = *decoding;
    // Room for the text the listed length takes as a hex dump, the longest
    // rendering per byte, so that the text is seldom copied as it grows.
    lines.text.reserve(std::min<std::size_t>(5 * std::size_t{entry.length} + 1024, std::size_t{4} << 20));
    const std::uint64_t firstNumber = lines_.number() + 1;
    while (true) {
      lines_.gather(lines.text, lines.ends, [](std::string_view text) {
        return (text.front() == '/' || text.back() == ')') && endsRendering(text);
      });
      if (atTail()) break;
      const std::string_view* next = lines_.peek();
      if (next == nullptr) throw SourceError{lines_.number() + 1, "the text ends before its closing line: it is cut"};
      if (endsRendering(*next)) break;
      lines.add(*next);
      lines_.skip();
    }
    if (reference) {
      reference->entry = wad_.entries.size();
      lines.split();
      reference->kept.assign(lines.lines.begin(), lines.lines.end());
      references_.push_back(std::move(*reference));
      wad_.entries.push_back(entry);
      spare(std::move(decoding));
      return;
    }
    lines.view = viewLines.has_value();
    lines.largest = maxWadBytes - carried_;
    // The memory the text takes, room reserved from a hint included.
    const std::size_t held = lines.text.capacity() + lines.ends.capacity() * sizeof(std::size_t);
    pending_.push_back({wad_.entries.size(), listingNumber, firstNumber, held, decoding});
    pendingText_ += held;
    wad_.entries.push_back(entry);
    batch_.push_back(std::move(decoding));
    batchText_ += lines.text.size();
    if (batchText_ >= batchTextBytes) decodeBatch();
    while (pendingText_ > pendingTextBytes || pending_.size() > pendingEntries) keepFirstPending();
  }

  // The renderings are decoded in batches of about this much text, each on one
  // of the job pool's threads while the text is read on; the lines of at most
  // so many bytes, and of so many entries, wait to be decoded and kept at a
  // time.
  static constexpr std::size_t batchTextBytes = std::size_t{128} << 10;
  static constexpr std::size_t pendingTextBytes = std::size_t{2} << 20;
  static constexpr std::size_t pendingEntries = 4096;
  // The reading keeps about this many threads decoding; more would add memory
  // (each thread's allocations) and no speed.
  static constexpr std::size_t decodingWorkers = 4;

  // Decodes the renderings gathered: on the job pool, or here when they are
  // all a small text holds, which needs no threads.
  void decodeBatch() {
    if (batch_.empty()) return;
    if (!pool_ && batchText_ < batchTextBytes) {
      for (const std::shared_ptr<Decoding>& decoding : batch_) decoding->run();
    } else {
      if (!pool_) pool_ = std::make_unique<foundation::JobPool>(decodingWorkers);
      pool_->run(
          [batch = std::move(batch_)] {
            for (const std::shared_ptr<Decoding>& decoding : batch) decoding->run();
          },
          batchText_);
    }
    batch_.clear();
    batchText_ = 0;
  }

  // An entry whose rendering is being decoded.
  struct Pending {
    std::size_t entry;
    std::uint64_t listingLine;
    std::uint64_t firstLine;
    std::size_t held;
    std::shared_ptr<Decoding> decoding;
  };

  // Keeps the bytes of the first entry still decoding, once they are decoded;
  // throws the error of its rendering, if any. Entries are kept in text order,
  // as are their errors.
  void keepFirstPending() {
    if (pending_.front().decoding->ready.load(std::memory_order_acquire) == false) decodeBatch();
    Pending first = std::move(pending_.front());
    pending_.pop_front();
    Decoding& decoding = *first.decoding;
    decoding.ready.wait(false, std::memory_order_acquire);
    pendingText_ -= first.held;
    if (decoding.failure) std::rethrow_exception(decoding.failure);
    wad::LumpReading& reading = decoding.reading;
    if (reading.error.empty() && !decoding.view && reading.bytes.size() > maxWadBytes - carried_) {
      // Decoded with the room of its time; the room left now may refuse it.
      decoding.largest = maxWadBytes - carried_;
      decoding.run();
    }
    if (!reading.error.empty()) throw SourceError{first.firstLine + reading.errorLine, reading.error};
    Entry& entry = wad_.entries[first.entry];
    entry.bytes = keep(std::move(reading.bytes), entry, first.listingLine);
    spare(std::move(first.decoding));
  }

  // Keeps a decoding done with for reuse, unless its text holds much memory.
  void spare(std::shared_ptr<Decoding> decoding) {
    if (spare_.size() < spareDecodings && decoding->text.capacity() <= spareTextBytes)
      spare_.push_back(std::move(decoding));
  }
  static constexpr std::size_t spareDecodings = 64;
  static constexpr std::size_t spareTextBytes = std::size_t{64} << 10;

  // Keeps every entry still decoding.
  void keepPending() {
    while (!pending_.empty()) keepFirstPending();
  }

  // A decoding to fill, its memory reused from one kept before.
  std::shared_ptr<Decoding> spareDecoding() {
    if (spare_.empty()) return std::make_shared<Decoding>();
    std::shared_ptr<Decoding> decoding = std::move(spare_.back());
    spare_.pop_back();
    decoding->clear();
    return decoding;
  }

  // The bytes of an entry in the store: those of an earlier entry of the same
  // position and length when they are the same, as in copied blocks, so that
  // copies take no memory of their own. The WAD's size so far is kept, and a
  // text is refused where it passes what a WAD can hold.
  StoredLump keep(std::string bytes, const Entry& entry, std::uint64_t line) {
    StoredLump* earlier = nullptr;
    if (entry.hinted) {
      earlier = &byHint_[{entry.start, entry.length}];
      if (!earlier->empty() && store_.same(*earlier, bytes)) return *earlier;
    }
    if (bytes.size() > maxWadBytes - carried_) throw SourceError{line, "the WAD grows past 4 GiB"};
    carried_ += bytes.size();
    const StoredLump stored = store_.keep(std::move(bytes));
    if (earlier != nullptr) *earlier = stored;
    return stored;
  }

  // A line of a folder's text that stands for a lump by its file, and the
  // lines after it.
  struct Reference {
    identify::FolderForm form;
    std::string file;
    std::uint64_t line;
    std::size_t entry = 0;
    std::vector<std::string> kept;
  };

  // The reference on the next line, when it is one.
  std::optional<Reference> readReferenceLine() {
    const std::string_view* after = lines_.peek();
    if (after == nullptr || !startsWith(*after, addedLinePrefix)) return std::nullopt;
    const auto read = readReference(std::string_view(*after).substr(addedLinePrefix.size()));
    if (!read) return std::nullopt;
    if (folder_ == nullptr)
      throw SourceError{lines_.number() + 1, "a reference to a file, which only the text of a folder holds"};
    Reference reference{
        .form = read->first, .file = std::string(read->second), .line = lines_.number() + 1, .kept = {}};
    lines_.skip();
    return reference;
  }

  // Reads the files of the references, once every entry is read: an image in
  // colours takes the colours of the text's last PLAYPAL, else of --palette.
  void readReferences() {
    if (references_.empty()) return;
    std::optional<graphics::Palette> palette = palette_;
    for (const Entry& entry : wad_.entries) {
      const std::array<char, 8> playpal = {'P', 'L', 'A', 'Y', 'P', 'A', 'L', '\0'};
      if (entry.nameField != playpal) continue;
      const std::string bytes = store_.read(entry.bytes);
      if (auto own = graphics::Palette::fromBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}))
        palette = own;
    }
    for (Reference& reference : references_) {
      const std::vector<std::string_view> kept(reference.kept.begin(), reference.kept.end());
      Entry& entry = wad_.entries[reference.entry];
      entry.bytes =
          keep(folder_->lumpOf(reference.form, reference.file, kept, reference.line, palette), entry, reference.line);
    }
  }

  // The line count of a view and its lines, when the next line begins one.
  std::optional<std::uint64_t> readView() {
    const std::string_view* after = lines_.peek();
    if (after == nullptr || !isAddedLine(*after, carriedWords)) return std::nullopt;
    std::string line;
    lines_.next(line);
    const std::string_view rest = std::string_view(line).substr(addedLinePrefix.size() + carriedWords.size());
    const std::size_t end = rest.find(' ');
    const auto count = end == std::string_view::npos ? std::nullopt : foundation::readHexNumber(rest.substr(0, end));
    if (!count || rest.substr(end) != carriedWordsEnd) throw SourceError{lines_.number(), "malformed line count"};
    // The count is a hint: a view never reaches past its entry.
    const std::uint64_t countLine = lines_.number();
    for (std::uint64_t i = 0; i < *count; ++i) {
      const std::string_view* next = lines_.peek();
      if (next != nullptr && endsRendering(*next))
        throw SourceError{countLine, "the view runs into line " + std::to_string(lines_.number() + 1) +
                                         ", past the end of its entry"};
      expectLine("a line of the view");
    }
    return count;
  }

  void readTail() {
    std::string line;
    while (true) {
      line = expectLine("the closing line");
      if (isAddedLine(line, fillerWords)) {
        const std::string_view rest = std::string_view(line).substr(addedLinePrefix.size() + fillerWords.size());
        const std::size_t colon = rest.find(": ");
        const auto position =
            colon == std::string_view::npos ? std::nullopt : foundation::readHexNumber(rest.substr(0, colon));
        const auto bytes = position ? readHexBytes(rest.substr(colon + 2)) : std::nullopt;
        if (!bytes) throw SourceError{lines_.number(), "malformed bytes line"};
        wad_.fillers.push_back({*position, *bytes, lines_.number()});
        continue;
      }
      if (startsWith(line, closingLinePrefix) && line.ends_with(closingLineSuffix)) {
        const std::string_view number = std::string_view(line).substr(
            closingLinePrefix.size(), line.size() - closingLinePrefix.size() - closingLineSuffix.size());
        const auto size = foundation::readHexNumber(number);
        if (!size) throw SourceError{lines_.number(), "malformed file size"};
        wad_.fileSize = *size;
        if (lines_.peek() != nullptr) throw SourceError{lines_.number() + 1, "a line after the closing line"};
        return;
      }
      throw SourceError{lines_.number(), "unknown line: expected bytes or the closing line"};
    }
  }

  LineReader lines_;
  LumpStore& store_;
  const FolderReader* folder_;
  std::optional<graphics::Palette> palette_;
  const foundation::Progress& progress_;
  std::uint64_t textSize_;
  std::vector<Reference> references_;
  Wad wad_;
  // The bytes read so far, the header's included, and the store's entries by
  // the position and length their listing lines give.
  std::uint64_t carried_ = 12;
  std::map<std::pair<std::uint32_t, std::uint32_t>, StoredLump> byHint_;
  std::deque<Pending> pending_;
  std::size_t pendingText_ = 0;
  std::vector<std::shared_ptr<Decoding>> spare_;
  std::vector<std::shared_ptr<Decoding>> batch_;
  std::size_t batchText_ = 0;
  std::unique_ptr<foundation::JobPool> pool_;
};

// One stretch of the output file.
struct Piece {
  std::uint64_t position;
  BytesAt bytes;
  std::uint64_t size;
};

// The stretches of the file as the text places them, each with the bytes it
// holds there, or with none where the text no longer shows the old bytes (a
// lump or directory that changed its length), which nothing may share.
class Coverage {
 public:
  // Who placed a stretch: an entry's index, or one of these.
  static constexpr std::int64_t header = -1;
  static constexpr std::int64_t directory = -2;
  static constexpr std::int64_t filler = -3;

  explicit Coverage(LumpStore& store) : store_(&store) {}

  // Whether [start, end) holding `bytes` agrees with every stretch placed so
  // far that it overlaps; `overlapped` is called with each one's owner.
  template <typename Overlapped>
  bool agrees(std::uint64_t start, std::uint64_t end, std::optional<BytesAt> bytes, Overlapped overlapped) const {
    for (auto at = first(start); at != segments_.end() && at->first < end; ++at) {
      const Segment& segment = at->second;
      const std::uint64_t from = std::max(start, at->first);
      const std::uint64_t to = std::min(end, segment.end);
      if (from >= to) continue;
      if (!bytes || !segment.bytes ||
          !store_->same(bytes->after(from - start), segment.bytes->after(from - at->first), to - from))
        return false;
      overlapped(segment.owner);
    }
    return true;
  }
  // Places [start, end) where no stretch lies yet.
  void cover(std::uint64_t start, std::uint64_t end, std::optional<BytesAt> bytes, std::int64_t owner) {
    std::uint64_t at = start;
    const auto place = [&](std::uint64_t to) {
      if (to > at) segments_.emplace(at, Segment{to, bytes ? std::optional(bytes->after(at - start)) : bytes, owner});
    };
    for (auto next = first(start); next != segments_.end() && next->first < end; ++next) {
      place(next->first);
      at = std::max(at, next->second.end);
    }
    place(end);
  }
  // Calls `gap(start, end)` for each stretch of [0, size) that nothing covers.
  template <typename Gap>
  void gaps(std::uint64_t size, Gap gap) const {
    std::uint64_t covered = 0;
    for (const auto& [start, segment] : segments_) {
      if (start > covered) gap(covered, std::min(start, size));
      covered = std::max(covered, segment.end);
      if (covered >= size) return;
    }
    if (covered < size) gap(covered, size);
  }
  std::uint64_t end() const { return segments_.empty() ? 0 : segments_.rbegin()->second.end; }
  void clear() { segments_.clear(); }

 private:
  struct Segment {
    std::uint64_t end;
    std::optional<BytesAt> bytes;
    std::int64_t owner;
  };
  // The first segment that may overlap a stretch from `start`.
  std::map<std::uint64_t, Segment>::const_iterator first(std::uint64_t start) const {
    auto at = segments_.upper_bound(start);
    if (at != segments_.begin() && std::prev(at)->second.end > start) --at;
    return at;
  }
  LumpStore* store_;
  std::map<std::uint64_t, Segment> segments_;
};

// Where every piece of the WAD goes. Each entry keeps the place its listing
// line gives while its bytes agree with everything else placed there; a lump
// whose bytes changed in length grows or shrinks in place, moving what lay
// after it. An entry whose place cannot hold (listed as new, its bytes no
// longer those of an entry it shared them with, a position edited onto other
// bytes) is laid out anew after the entry before it in the text. Bytes that no
// line carries any more, those of removed entries, are taken out, and what lay
// after them moves up. A text that keeps its layout (no entry added, removed or
// laid out anew) keeps every number it writes.
class Layout {
 public:
  Layout(Wad& wad, LumpStore& store) : wad_(wad), coverage_(store) {}

  std::vector<Piece> pieces() {
    const std::uint64_t oldCount = wad_.cutAfter ? *wad_.cutAfter : wad_.entryCount;
    if (wad_.cutAfter && wad_.entries.size() != oldCount)
      throw SourceError{wad_.cutLine, "the directory is cut after " + std::to_string(oldCount) +
                                          " entries but the text lists " + std::to_string(wad_.entries.size()) +
                                          "; without this line the directory is whole"};
    std::vector<bool> forced(wad_.entries.size(), false);
    // Entries that share bytes with the header or the directory, which keep
    // their places only while those bytes come out the same.
    while (true) {
      plan(oldCount, forced);
      bool again = false;
      if (header_ != oldHeader_) again |= force(headerSharers_, forced);
      if (!directoryFloats_ && directory_ != oldDirectory_) again |= force(directorySharers_, forced);
      if (!again) break;
    }
    std::vector<Piece> result;
    for (std::size_t i = 0; i < wad_.fillers.size(); ++i)
      result.push_back(inMemory(fillerAt_[i], wad_.fillers[i].bytes));
    for (std::size_t i = 0; i < wad_.entries.size(); ++i) {
      const StoredLump& bytes = wad_.entries[i].bytes;
      if (!bytes.empty()) result.push_back({placed_[i].start, bytes.at, bytes.size()});
    }
    if (wad_.hasHeader) {
      result.push_back(inMemory(directoryAt_, directory_));
      result.push_back(inMemory(0, {header_.data(), header_.size()}));
    }
    return result;
  }
  std::uint64_t size() const { return size_; }

 private:
  struct Placed {
    std::uint64_t start;
    std::uint64_t length;
  };
  // A move of what lies at or after `position` in the text's layout: a lump
  // or the directory that changed its length, bytes taken out, or an entry
  // laid out anew there (`order` 1, after the others, by `index`).
  struct Shift {
    std::uint64_t position;
    int order;
    std::size_t index;
    std::int64_t by;
    bool operator<(const Shift& other) const {
      return std::tie(position, order, index) < std::tie(other.position, other.order, other.index);
    }
  };

  static Piece inMemory(std::uint64_t position, std::string_view bytes) {
    return {position, {bytes.data(), 0}, bytes.size()};
  }

  static bool force(const std::vector<std::size_t>& sharers, std::vector<bool>& forced) {
    bool changed = false;
    for (const std::size_t i : sharers) {
      changed |= !forced[i];
      forced[i] = true;
    }
    return changed;
  }

  // How many of an entry's bytes lie inside the file as the text lays it out:
  // its length, cut at the file's end.
  std::uint64_t inFile(const Entry& entry) const {
    if (entry.start >= wad_.fileSize) return 0;
    return std::min<std::uint64_t>(entry.length, wad_.fileSize - entry.start);
  }

  // Lays the WAD out once, with the entries of `forced` laid out anew.
  void plan(std::uint64_t oldCount, const std::vector<bool>& forced) {
    coverage_.clear();
    claims_.clear();
    fillerEnds_.clear();
    shifts_.clear();
    headerSharers_.clear();
    directorySharers_.clear();
    claimHeaderAndFillers();
    claimDirectory(oldCount);
    claimEntries(forced);
    // Bytes that no line carries, those of entries removed or laid out anew,
    // are taken out, and what lay after them moves up.
    extent_ = std::max(wad_.fileSize, coverage_.end());
    coverage_.gaps(extent_, [&](std::uint64_t start, std::uint64_t end) {
      shifts_.push_back({end, 0, 0, -static_cast<std::int64_t>(end - start)});
    });
    anchorFloating();
    std::sort(shifts_.begin(), shifts_.end());
    for (std::size_t i = 1; i < shifts_.size(); ++i) shifts_[i].by += shifts_[i - 1].by;
    place();
  }

  void claimHeaderAndFillers() {
    if (wad_.hasHeader) {
      oldHeader_ = headerBytes(wad_.entryCount, wad_.directoryStart);
      claim(0, oldHeader_.size(), BytesAt{oldHeader_.data(), 0}, Coverage::header);
    }
    for (const Filler& filler : wad_.fillers) {
      const std::uint64_t end = filler.position + filler.bytes.size();
      if (end > wad_.fileSize)
        throw SourceError{filler.line, "these bytes lie past the end of the file that the closing line gives"};
      const BytesAt bytes{filler.bytes.data(), 0};
      if (!coverage_.agrees(filler.position, end, bytes, [](std::int64_t) {}))
        throw SourceError{filler.line, "these bytes overlap other bytes that the text places there"};
      claim(filler.position, end, bytes, Coverage::filler);
      fillerEnds_[filler.position] = end;
    }
  }

  // The directory keeps its place unless other bytes lie where it was; one of
  // another count of entries grows or shrinks there.
  void claimDirectory(std::uint64_t oldCount) {
    directoryFloats_ = false;
    if (!wad_.hasHeader) return;
    const std::size_t count = wad_.entries.size();
    const bool sameCount = count == oldCount && std::all_of(wad_.entries.begin(), wad_.entries.end(),
                                                            [](const Entry& e) { return e.hinted; });
    oldDirectory_.clear();
    if (sameCount) {
      for (const Entry& entry : wad_.entries) appendRecord(oldDirectory_, entry.start, entry.length, entry.nameField);
    }
    const auto bytes = sameCount ? std::optional(BytesAt{oldDirectory_.data(), 0}) : std::nullopt;
    const std::uint64_t end = wad_.directoryStart + 16 * oldCount;
    if (!coverage_.agrees(wad_.directoryStart, end, bytes, [](std::int64_t) {})) {
      directoryFloats_ = true;
      return;
    }
    claim(wad_.directoryStart, end, bytes, Coverage::directory);
    if (!sameCount)
      shifts_.push_back({end, 0, 0, 16 * (static_cast<std::int64_t>(count) - static_cast<std::int64_t>(oldCount))});
  }

  // The entries in text order: each keeps its place or floats.
  void claimEntries(const std::vector<bool>& forced) {
    places_.assign(wad_.entries.size(), Place::Floats);
    for (std::size_t i = 0; i < wad_.entries.size(); ++i) {
      const Entry& entry = wad_.entries[i];
      if (!entry.hinted || forced[i]) continue;
      const std::uint64_t inside = inFile(entry);
      if (inside == 0) {
        if (entry.bytes.empty()) places_[i] = Place::Marker;
        continue;
      }
      const bool sameLength = entry.bytes.size() == inside;
      const auto bytes = sameLength ? std::optional(entry.bytes.at) : std::nullopt;
      bool sharesHeader = false;
      bool sharesDirectory = false;
      const bool agrees = coverage_.agrees(entry.start, entry.start + inside, bytes, [&](std::int64_t owner) {
        sharesHeader |= owner == Coverage::header;
        sharesDirectory |= owner == Coverage::directory;
      });
      if (!agrees) continue;
      if (sharesHeader) headerSharers_.push_back(i);
      if (sharesDirectory) directorySharers_.push_back(i);
      claim(entry.start, entry.start + inside, bytes, static_cast<std::int64_t>(i));
      places_[i] = sameLength ? Place::Kept : Place::Grown;
      if (!sameLength)
        shifts_.push_back({entry.start + inside, 0, 0,
                           static_cast<std::int64_t>(entry.bytes.size()) - static_cast<std::int64_t>(inside)});
    }
  }

  void claim(std::uint64_t start, std::uint64_t end, std::optional<BytesAt> bytes, std::int64_t owner) {
    coverage_.cover(start, end, bytes, owner);
    claims_.emplace_back(start, end);
  }

  // Where each entry that floats goes: after the bytes of the entry before it
  // in the text that kept its place (or before the first one that did), and
  // past every stretch placed there and the padding after it. A marker stays
  // at its position, after the entries before it laid out there.
  void anchorFloating() {
    std::sort(claims_.begin(), claims_.end());
    std::vector<std::uint64_t> reaches(claims_.size());
    for (std::size_t i = 0; i < claims_.size(); ++i)
      reaches[i] = std::max(claims_[i].second, i == 0 ? 0 : reaches[i - 1]);
    const auto outside = [&](std::uint64_t position) {
      while (true) {
        const auto after = std::lower_bound(claims_.begin(), claims_.end(), std::make_pair(position, std::uint64_t{0}));
        const auto before = static_cast<std::size_t>(after - claims_.begin());
        if (before != 0 && reaches[before - 1] > position) {
          position = reaches[before - 1];
        } else if (const auto padding = fillerEnds_.find(position); padding != fillerEnds_.end()) {
          position = padding->second;
        } else {
          return position;
        }
      }
    };
    const std::size_t count = wad_.entries.size();
    const auto keeps = [this](std::size_t i) { return places_[i] == Place::Kept || places_[i] == Place::Grown; };
    anchors_.assign(count, 0);
    std::optional<std::uint64_t> previous;
    for (std::size_t i = 0; i < count; ++i) {
      const Entry& entry = wad_.entries[i];
      if (keeps(i)) {
        previous = entry.start + inFile(entry);
        continue;
      }
      if (places_[i] == Place::Marker) {
        anchors_[i] = entry.start;
        shifts_.push_back({anchors_[i], 1, i, 0});
        continue;
      }
      std::optional<std::uint64_t> at = previous;
      for (std::size_t j = i + 1; !at && j < count; ++j) {
        if (keeps(j)) at = wad_.entries[j].start;
      }
      anchors_[i] = outside(at.value_or(wad_.hasHeader ? oldHeader_.size() : 0));
      shifts_.push_back({anchors_[i], 1, i, static_cast<std::int64_t>(entry.bytes.size())});
    }
  }

  // The positions and lengths of the new layout, the directory and the header.
  void place() {
    const std::size_t count = wad_.entries.size();
    placed_.assign(count, {});
    for (std::size_t i = 0; i < count; ++i) {
      const Entry& entry = wad_.entries[i];
      switch (places_[i]) {
        case Place::Kept:
          placed_[i] = {moved(entry.start), entry.length};
          break;
        case Place::Grown:
          placed_[i] = {moved(entry.start), entry.bytes.size()};
          break;
        case Place::Marker:
          // A start past the end of the file points at nothing and stays.
          placed_[i] = {entry.start >= extent_ ? entry.start : movedBefore(anchors_[i], i), entry.length};
          break;
        case Place::Floats:
          placed_[i] = {movedBefore(anchors_[i], i), entry.bytes.size()};
          break;
      }
      check(placed_[i].start, placed_[i].length, entry.line);
    }
    fillerAt_.clear();
    for (const Filler& filler : wad_.fillers) fillerAt_.push_back(moved(filler.position));
    if (wad_.hasHeader) {
      directoryAt_ = directoryFloats_ ? moved(extent_) : moved(wad_.directoryStart);
      check(directoryAt_, 0, wad_.headerLine);
    }

    // The file ends with the last byte placed.
    size_ = 0;
    const auto reach = [this](std::uint64_t start, std::uint64_t length) {
      if (length != 0) size_ = std::max(size_, start + length);
    };
    for (std::size_t i = 0; i < wad_.fillers.size(); ++i) reach(fillerAt_[i], wad_.fillers[i].bytes.size());
    for (std::size_t i = 0; i < count; ++i) reach(placed_[i].start, wad_.entries[i].bytes.size());
    if (wad_.hasHeader) {
      reach(0, header_.size());
      reach(directoryAt_, 16 * std::uint64_t{count});
    }
    // A lump cut by the end of the file keeps its length while it still ends
    // there, and an entry past the end stays past it; otherwise its length
    // would reach bytes that are not its own.
    for (std::size_t i = 0; i < count; ++i) {
      Placed& placed = placed_[i];
      const std::size_t carried = wad_.entries[i].bytes.size();
      if (placed.length <= carried || (carried != 0 && placed.start + carried == size_)) continue;
      if (carried == 0) {
        placed.start = std::max(placed.start, size_);
      } else {
        placed.length = carried;
      }
      check(placed.start, placed.length, wad_.entries[i].line);
    }
    if (!wad_.hasHeader) return;
    directory_.clear();
    for (std::size_t i = 0; i < count; ++i)
      appendRecord(directory_, static_cast<std::uint32_t>(placed_[i].start),
                   static_cast<std::uint32_t>(placed_[i].length), wad_.entries[i].nameField);
    header_ = headerBytes(wad_.cutAfter ? wad_.entryCount : static_cast<std::uint32_t>(count),
                          static_cast<std::uint32_t>(directoryAt_));
  }

  void check(std::uint64_t start, std::uint64_t length, std::uint64_t line) const {
    if (start > 0xffffffffu || length > 0xffffffffu) throw SourceError{line, "the WAD grows past 4 GiB"};
  }
  std::array<char, 12> headerBytes(std::uint32_t count, std::uint32_t directoryStart) const {
    wad::WadHeader header;
    header.identification = wad_.identification;
    header.entryCount = count;
    header.directoryStart = directoryStart;
    return header.encode();
  }
  static void appendRecord(std::string& directory, std::uint32_t start, std::uint32_t length,
                           const std::array<char, 8>& name) {
    wad::DirEntry entry;
    entry.diskStart = start;
    entry.diskLength = length;
    entry.nameField = name;
    entry.encode(directory);
  }

  // A position of the text's layout moved by every shift at or before it.
  std::uint64_t moved(std::uint64_t position) const {
    const auto after = std::upper_bound(shifts_.begin(), shifts_.end(), position,
                                        [](std::uint64_t at, const Shift& shift) { return at < shift.position; });
    return shifted(position, after);
  }
  // Where the entry of text index `index` laid out at `position` goes: after
  // the shifts before it, and after those of entries before it laid out there.
  std::uint64_t movedBefore(std::uint64_t position, std::size_t index) const {
    const Shift self{position, 1, index, 0};
    return shifted(position, std::lower_bound(shifts_.begin(), shifts_.end(), self));
  }
  std::uint64_t shifted(std::uint64_t position, std::vector<Shift>::const_iterator after) const {
    const std::int64_t by = after == shifts_.begin() ? 0 : std::prev(after)->by;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(position) + by);
  }

  // How an entry is placed: laid out anew, kept, kept and grown or shrunk, or
  // a position without bytes.
  enum class Place { Floats, Kept, Grown, Marker };

  Wad& wad_;
  Coverage coverage_;
  // The stretches placed, and the padding lines by where they begin.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> claims_;
  std::map<std::uint64_t, std::uint64_t> fillerEnds_;
  // Where the text's layout ends: the file size or the last byte placed.
  std::uint64_t extent_ = 0;
  std::vector<Place> places_;
  std::vector<std::uint64_t> anchors_;
  std::vector<Shift> shifts_;
  std::vector<Placed> placed_;
  std::vector<std::uint64_t> fillerAt_;
  std::vector<std::size_t> headerSharers_;
  std::vector<std::size_t> directorySharers_;
  bool directoryFloats_ = false;
  std::uint64_t directoryAt_ = 0;
  std::string oldDirectory_;
  std::string directory_;
  std::array<char, 12> oldHeader_{};
  std::array<char, 12> header_{};
  std::uint64_t size_ = 0;
};

// Where the WAD is written: a temporary file beside OUT, renamed into place
// once whole and given the mode and owner of the file it replaces; or OUT
// itself when it is no regular file (a device, a pipe), written in place.
class OutputFile {
 public:
  explicit OutputFile(const std::string& outPath) : outPath_(outPath) {
    struct stat existing {};
    const bool exists = stat(outPath.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
      descriptor_ = open(outPath.c_str(), O_WRONLY | O_CLOEXEC);
      if (descriptor_ < 0) fail(std::strerror(errno));
      writes_ = foundation::BufferedWrites(descriptor_);
      return;
    }
    const std::size_t slash = outPath.rfind('/');
    path_ = (slash == std::string::npos ? "./" : outPath.substr(0, slash + 1)) + ".lumpwright-build-XXXXXX";
    descriptor_ = mkostemp(path_.data(), O_CLOEXEC);
    if (descriptor_ < 0) fail("cannot create a temporary file in its folder");
    writes_ = foundation::BufferedWrites(descriptor_);
    if (exists) {
      // Owner first: changing it may clear the set-ID bits that the mode sets.
      static_cast<void>(fchown(descriptor_, existing.st_uid, existing.st_gid));
      fchmod(descriptor_, existing.st_mode & 07777);
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      fchmod(descriptor_, 0666 & ~mask);
    }
  }
  ~OutputFile() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!path_.empty() && !renamed_) unlink(path_.c_str());
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes the pieces in order of position, each byte once.
  void write(std::vector<Piece> pieces, std::uint64_t size, LumpStore& store) {
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.position < b.position; });
    std::uint64_t at = 0;
    for (const Piece& piece : pieces) {
      // Bytes that two pieces share are the same in both.
      const std::uint64_t end = piece.position + piece.size;
      if (piece.size == 0 || end <= at) continue;
      if (piece.position > at) zeros(piece.position - at);
      at = std::max(at, piece.position);
      store.copy(piece.bytes.after(at - piece.position), end - at, [this](std::string_view bytes) { write(bytes); });
      at = end;
    }
    if (size > at) zeros(size - at);
  }
  void finish() {
    flush();
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (close(descriptor) != 0) fail(std::strerror(errno));
    if (path_.empty()) return;
    if (rename(path_.c_str(), outPath_.c_str()) != 0) fail(std::strerror(errno));
    renamed_ = true;
  }

 private:
  void zeros(std::uint64_t count) {
    static constexpr std::array<char, 4096> block{};
    for (; count != 0; count -= std::min<std::uint64_t>(count, block.size()))
      write(std::string_view(block.data(), static_cast<std::size_t>(std::min<std::uint64_t>(count, block.size()))));
  }
  // Most lumps are small; they go out through the buffer.
  void write(std::string_view bytes) {
    if (!writes_.write(bytes)) fail(std::strerror(errno));
  }
  void flush() {
    if (!writes_.flush()) fail(std::strerror(errno));
  }
  [[noreturn]] void fail(const std::string& why) { throw OutputFileError{"cannot write " + outPath_ + ": " + why}; }

  foundation::BufferedWrites writes_;
  std::string outPath_;
  // Empty when OUT is written in place.
  std::string path_;
  int descriptor_ = -1;
  bool renamed_ = false;
};

}  // namespace

void buildWad(const std::string& textPath, const std::string& outPath, const BuildOptions& options) {
  std::optional<FolderReader> folder;
  if (options.folder != nullptr) folder.emplace(*options.folder);
  std::FILE* stream = textPath == "-" ? stdin : std::fopen(textPath.c_str(), "rb");
  if (stream == nullptr) throw SourceError{0, "cannot open the text"};
  struct Closer {
    std::FILE* stream;
    ~Closer() {
      if (stream != stdin) std::fclose(stream);
    }
  } closer{stream};
  struct stat status {};
  const std::uint64_t size = fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
  LumpStore store(options.heldInMemory);
  Wad wad = SourceReader(stream, store, folder ? &*folder : nullptr, options.palette, options.progress, size).read();

  Layout layout(wad, store);
  std::vector<Piece> pieces = layout.pieces();
  OutputFile output(outPath);
  output.write(std::move(pieces), layout.size(), store);
  output.finish();
}

}  // namespace lumpwright::driver
