/*
 * Turns a REJECT lump, a square bit matrix over sectors, into text that lists its set bits as
 * areas of monster and player sectors, and turns that text back into bytes. Going out, the lump's
 * length gives the sector count, a scan feeds rectangles to a merge workspace kept between calls,
 * and the merged areas are printed. Coming back, the count line sizes a zeroed matrix and each
 * area line sets its pairs. Bits after the square fit in no area, so a separate tail line carries
 * them, and an exactness check tells whether a lump needs it.
 */
#include "map/reject/reject.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/line_writer.hpp"
#include "foundation/number_text.hpp"
#include "map/reject/reject_matrix.hpp"
#include "map/reject/reject_merge.hpp"
#include "map/reject/set_forest.hpp"
#include "wad/lump_reading.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::map {

using foundation::writeLines;

namespace {

// Both printAnalysis and readReject use this text, so a change to it also changes which dumps are
// recognised when read back.
constexpr std::string_view analysisHeading =
    "//\n"
    "// The first value or range is the monster sector.\n"
    "// The second value or range is the player sector.\n"
    "//\n"
    "// The following numbers are in decimal.\n"
    "//\n";
constexpr std::string_view countWords = "numberOfSectors = ";
// After the source's prefix, the words before the bytes past the square.
constexpr std::string_view tailWords = "REJECT bytes past the square: ";

// The areas of every lump of a run are merged in the same memory, so that each
// page of it is set up once.
RejectMerge& mergeWorkspace() {
  // Built on first use and kept until the program ends. Whatever the previous lump left stays in
  // it, so a caller must reset it first, and two analyses must not run at the same time.
  static RejectMerge merge;
  return merge;
}

}  // namespace

std::uint32_t sectorCountForLength(std::uint64_t length) {
  const std::uint64_t bits = 8 * length;
  // The square root of a double may be rounded either way, so the two loops below settle the exact
  // integer. For 5 bytes there are 40 bits: the root 6.32 is cut to 6, and 36 <= 40 < 49 keeps it.
  auto sectors = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(bits)));
  while (sectors * sectors > bits) --sectors;
  while ((sectors + 1) * (sectors + 1) <= bits) ++sectors;
  return static_cast<std::uint32_t>(sectors);
}

// A run of two sectors is written with a comma and only a longer one with "..", so the runs 0 to
// 2, 4 to 5 and 7 give "{0..2,4,5,7}". Read back, 4 and 5 arrive as two runs.
void writeSectorSet(foundation::LineWriter& line, const std::vector<SectorRun>& runs) {
  line.character('{');
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Room for a separator, two numbers of up to 20 characters and "..".
    line.field(43, [&runs, i](char* place) {
      const SectorRun run = runs[i];
      if (i != 0) *place++ = ',';
      place = foundation::writeUnsignedDecimal(place, run.first);
      if (run.last != run.first) {
        if (run.last - run.first >= 2) {
          *place++ = '.';
          *place++ = '.';
        } else {
          *place++ = ',';
        }
        place = foundation::writeUnsignedDecimal(place, run.last);
      }
      return place;
    });
  }
  line.character('}');
}

void writeSectorCount(foundation::LineWriter& line, std::uint32_t count) { line.text(countWords).decimal(count); }

// The sector count follows the length that the entry states, not the bytes found in the file. The
// notices for short lumps go out before the lump is read, so they may already be written when
// ReadFailed is thrown.
void RejectTable::read(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry) {
  const wad::LumpView lump(file, entry);
  const std::uint32_t length = lump.length();
  numberOfSectors_ = sectorCountForLength(length);
  if (length == 0) {
    writeLines(output, "(REJECT length = 0\n");
  } else if (length < 4) {
    foundation::LineWriter(output)
        .text("(Small REJECT byte length = ")
        .decimal(length)
        .lines("\nCorrect calculation of number of sectors is not guaranteed.\n");
  }
  // Room only for the bytes the file holds: a length that claims more allocates
  // nothing for the rest.
  const auto inside = static_cast<std::uint32_t>(lump.bytesInside());
  bits_.resize(inside);
  // The analysis needs the whole lump: a file that ends inside it, also one cut
  // since it was opened, is a read error.
  if (lump.read(0, bits_.data(), inside) != inside || inside < length) throw wad::ReadFailed(file.path());
}

void RejectTable::assign(std::span<const std::uint8_t> bytes) {
  numberOfSectors_ = sectorCountForLength(bytes.size());
  bits_.resize(static_cast<std::uint32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), bits_.begin());
}

void RejectTable::printAnalysis(foundation::Output& output) const {
  {
    // The block ends this writer's life before the next one is opened on the same output.
    foundation::LineWriter heading(output);
    heading.lines(analysisHeading);
    writeSectorCount(heading, numberOfSectors_);
    heading.endLine().lines("//\n");
  }

  RejectMerge& merge = mergeWorkspace();
  // The reset has to come before the scan, which adds its rectangles straight to the workspace.
  merge.reset(numberOfSectors_);
  {
    const RejectMatrix matrix(std::span<const std::uint8_t>(bits_.begin(), bits_.count()), numberOfSectors_);
    scanRectangles(matrix, [&merge](const RejectRectangle& rectangle) { merge.add(rectangle); });
  }
  foundation::LineWriter line(output);
  line.text("// ").decimal(static_cast<std::int64_t>(merge.count())).text(" total areas").endLine();
  // A count of 0 means that the scan found no set bit, so there is nothing to merge or list.
  if (merge.count() == 0) {
    line.lines("// All the Reject bits are 0.\n");
    return;
  }
  // Merging changes the count, which is why it is printed once before and once after this call.
  merge.merge();
  line.text("// ").decimal(static_cast<std::int64_t>(merge.count())).text(" total areas after merging").endLine();
  line.lines("//\n");
  for (std::size_t area = 0; area < merge.count(); ++area) {
    writeSectorSet(line, merge.runs(area, RejectMerge::monsters));
    line.text(" : ");
    writeSectorSet(line, merge.runs(area, RejectMerge::players));
    line.endLine();
  }
}

void dumpReject(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  RejectTable table;
  table.read(output, file, entry);
  table.printAnalysis(output);
}

namespace {

// The bits of the square of sectors of a lump of `length` bytes.
std::uint64_t squareOf(std::uint64_t length) {
  // In bits, not bytes: 5 bytes give 6 sectors and so 36 bits, leaving 4 bits of the last byte
  // outside the square.
  return std::uint64_t{sectorCountForLength(length)} * sectorCountForLength(length);
}

// Whether the lump holds the square's bytes and nothing after them.
bool isTheSquare(std::uint64_t length) { return squareOf(length) % 8 == 0 && squareOf(length) / 8 == length; }

}  // namespace

// Gives an empty string when the lump ends exactly with its square. Otherwise at least one byte is
// written, even if the bits after the square are all clear.
std::string rejectTailLine(std::span<const std::uint8_t> bytes) {
  if (isTheSquare(bytes.size())) return "";
  const std::uint64_t square = squareOf(bytes.size());
  const std::uint64_t from = square / 8;
  std::string line(wad::sourceLinePrefix);
  line += tailWords;
  for (std::uint64_t at = from; at < bytes.size(); ++at) {
    std::uint8_t byte = bytes[at];
    // The first byte may still hold bits of the square, which the areas already state, so they are
    // masked out. With 36 bits in the square the mask is 0xf0; with a multiple of 8 it is 0xff and
    // the byte is kept whole.
    if (at == from) byte &= static_cast<std::uint8_t>(0xff << (square % 8));
    if (at != from) line += ' ';
    line.append(foundation::hexPairs.of(byte), 2);
  }
  return line;
}

namespace {

// "{0..2,4,5}": the runs of sectors of one set, each below `sectors`.
std::string readSet(std::string_view& text, std::uint32_t sectors, std::vector<SectorRun>& runs) {
  // Returns an empty string on success, with `text` moved past the closing brace so that the
  // caller goes on from there. On an error the message is returned and `text` and `runs` are left
  // partly processed. An empty set "{}" is an error, as a number must follow the brace.
  runs.clear();
  if (text.empty() || text.front() != '{') return "expected '{'";
  text.remove_prefix(1);
  while (true) {
    std::uint64_t values[2] = {0, 0};
    for (int which = 0; which < 2; ++which) {
      std::size_t digits = 0;
      while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
      // Ten digits fit easily in 64 bits, and the check against `sectors` below makes the later
      // narrowing to 32 bits lossless.
      if (digits == 0 || digits > 10) return "malformed sector number";
      values[which] = *foundation::readDecimalNumber(text.substr(0, digits));
      if (values[which] >= sectors)
        return "sector " + std::to_string(values[which]) + " is not below numberOfSectors " + std::to_string(sectors);
      text.remove_prefix(digits);
      // Without ".." after the first number the run is that one sector: "{0..2,4}" gives the runs
      // 0 to 2 and 4 to 4.
      if (which == 1 || text.substr(0, 2) != "..") {
        if (which == 0) values[1] = values[0];
        break;
      }
      text.remove_prefix(2);
    }
    const auto first = static_cast<std::uint32_t>(values[0]);
    const auto last = static_cast<std::uint32_t>(values[1]);
    if (last < first) return "a range that runs backwards";
    runs.push_back({first, last});
    if (!text.empty() && text.front() == ',') {
      text.remove_prefix(1);
      continue;
    }
    if (text.empty() || text.front() != '}') return "expected '}'";
    text.remove_prefix(1);
    return "";
  }
}

// Sets bits first..last of the matrix, bit 0 the lowest bit of byte 0: the
// bytes between the two ends whole.
void setBits(std::string& bits, std::uint64_t first, std::uint64_t last) {
  // `first` must not be above `last`, or the length given to memset would wrap around. Bits 6 to
  // 17 show the three parts: byte 0 gets 0xc0, byte 1 becomes 0xff and byte 2 gets 0x03.
  const auto firstByte = static_cast<std::size_t>(first / 8);
  const auto lastByte = static_cast<std::size_t>(last / 8);
  const auto fromFirst = static_cast<std::uint8_t>(0xff << (first % 8));
  const auto upToLast = static_cast<std::uint8_t>(0xff >> (7 - last % 8));
  // Within one byte both masks apply at once: bits 2 to 4 give 0xfc & 0x1f = 0x1c.
  if (firstByte == lastByte) {
    bits[firstByte] = static_cast<char>(static_cast<std::uint8_t>(bits[firstByte]) | (fromFirst & upToLast));
    return;
  }
  bits[firstByte] = static_cast<char>(static_cast<std::uint8_t>(bits[firstByte]) | fromFirst);
  std::memset(bits.data() + firstByte + 1, 0xff, lastByte - firstByte - 1);
  bits[lastByte] = static_cast<char>(static_cast<std::uint8_t>(bits[lastByte]) | upToLast);
}

}  // namespace

// A text without the heading returns with `matched` unset, which differs from a failure: once the
// heading is found, every error names the line where it occurred.
wad::LumpReading readReject(std::span<const std::string_view> lines, std::uint64_t largest) {
  wad::LumpReading reading;
  std::size_t at = 0;
  if (!wad::headingAt(lines, at, analysisHeading)) return reading;
  reading.matched = true;
  if (at >= lines.size() || lines[at].substr(0, countWords.size()) != countWords)
    return reading.failed(at, "expected numberOfSectors = N");
  const std::string_view number = lines[at].substr(countWords.size());
  const std::optional<std::uint64_t> read = number.size() <= 10 ? foundation::readDecimalNumber(number) : std::nullopt;
  if (!read) return reading.failed(at, "malformed number of sectors");
  const std::uint64_t sectors = *read;
  // A REJECT lump of at most 1 GiB: a short text cannot ask for more.
  if (sectors > (std::uint64_t{1} << 17) || sectors * sectors / 8 > (std::uint64_t{1} << 30))
    return reading.failed(at, "numberOfSectors " + std::string(number) + " makes a REJECT larger than 1 GiB");
  // The bound above admits at most 92681 sectors, so neither this product nor the bit positions
  // below can overflow 64 bits.
  const std::uint64_t square = sectors * sectors;
  if ((square + 7) / 8 > largest)
    return reading.failed(at, "numberOfSectors " + std::string(number) + " makes the WAD grow past 4 GiB");
  // Starts all zero because the text names only rejected pairs; a dump without area lines gives an
  // all-clear matrix. The size limits are checked before this allocation.
  std::string bits(static_cast<std::size_t>((square + 7) / 8), '\0');
  ++at;
  std::vector<SectorRun> monsters;
  std::vector<SectorRun> players;
  std::string tail;
  bool hasTail = false;
  for (; at < lines.size(); ++at) {
    std::string_view line = lines[at];
    if (line.starts_with(wad::sourceLinePrefix) && line.substr(wad::sourceLinePrefix.size()).starts_with(tailWords)) {
      const std::string_view hex = line.substr(wad::sourceLinePrefix.size() + tailWords.size());
      // Each step takes two lower-case hex digits and the blank after them. A missing second digit
      // reads as a blank and is refused. Several tail lines add up to one run of bytes.
      for (std::size_t i = 0; i < hex.size(); i += 3) {
        std::uint32_t byte = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
          const char c = k < hex.size() ? hex[k] : ' ';
          const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
          if (digit < 0 || (i + 2 < hex.size() && hex[i + 2] != ' ')) return reading.failed(at, "malformed byte");
          byte = byte * 16 + static_cast<std::uint32_t>(digit);
        }
        tail += static_cast<char>(byte);
      }
      hasTail = true;
      continue;
    }
    // The area totals are skipped here with the other comment lines, so they need not match the
    // areas after an edit. Any line that is left must be an area; a blank one is an error.
    if (line.substr(0, 2) == "//") continue;
    if (std::string error = readSet(line, static_cast<std::uint32_t>(sectors), monsters); !error.empty())
      return reading.failed(at, error);
    if (line.substr(0, 3) != " : ") return reading.failed(at, "expected ' : ' between the two sets");
    line.remove_prefix(3);
    if (std::string error = readSet(line, static_cast<std::uint32_t>(sectors), players); !error.empty())
      return reading.failed(at, error);
    if (!line.empty()) return reading.failed(at, "text after the player set");
    // Runs written more than once, or overlapping, are joined first, so that
    // the area costs the pairs it covers however its sets are written.
    joinRuns(monsters);
    joinRuns(players);
    for (const SectorRun& monster : monsters) {
      for (std::uint64_t m = monster.first; m <= monster.last; ++m) {
        // Each monster sector owns one row of the matrix, so a player run is one run of bits. With
        // 6 sectors, monster 2 and players 1 to 3 set bits 13 to 15.
        for (const SectorRun& player : players) setBits(bits, m * sectors + player.first, m * sectors + player.last);
      }
    }
  }
  if (hasTail) {
    // The tail begins at the byte where the square ends, which the two may share, so its bytes are
    // combined with OR. With 6 sectors, byte 4 takes its low four bits from the areas and its high
    // four from a tail byte such as f0.
    bits.resize(static_cast<std::size_t>(square / 8) + tail.size(), '\0');
    for (std::size_t i = 0; i < tail.size(); ++i) {
      char& byte = bits[static_cast<std::size_t>(square / 8) + i];
      byte = static_cast<char>(byte | tail[i]);
    }
  }
  reading.bytes = std::move(bits);
  return reading;
}

// An empty result means that the lump has no tail to add. The tail is appended directly, so
// `rendering` must already end with a line break.
std::string sourceTextOfReject(std::string_view rendering, std::span<const std::uint8_t> bytes) {
  const std::string tail = rejectTailLine(bytes);
  if (tail.empty()) return {};
  std::string text(rendering);
  text.append(tail).push_back('\n');
  return text;
}

wad::Exactness rejectExactness(std::span<const std::uint8_t> bytes) {
  // A lump of under 4 bytes is dumped with a notice that reads as no analysis.
  if (bytes.size() < 4) return wad::Exactness::Unknown;
  // The analysis gives the square's bytes, the bits after it in its last byte
  // clear; any other byte or bit is the tail line's.
  const std::uint64_t square = squareOf(bytes.size());
  const std::uint64_t whole = (square + 7) / 8;
  // The byte is looked at only when the square ends inside it, and then it lies within the lump. A
  // lump of 5 bytes is exact as dumped if the high four bits of byte 4 are clear; one of 6 bytes
  // never is, as its square fills only 5.
  const bool bitsAfterClear = square % 8 == 0 || (bytes[square / 8] >> (square % 8)) == 0;
  return whole == bytes.size() && bitsAfterClear ? wad::Exactness::AsDumped : wad::Exactness::WithSourceLines;
}

// RejectTable::read throws for a lump that the file does not hold in full, so no analysis follows.
bool rejectStopsTheDump(const wad::LumpView& lump) { return lump.runsPastFileEnd(); }

}  // namespace lumpwright::map
