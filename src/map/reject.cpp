#include "map/reject.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "foundation/line_writer.hpp"
#include "foundation/number_text.hpp"
#include "map/reject_matrix.hpp"
#include "map/reject_merge.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::map {

using foundation::writeLines;

namespace {

// "{0..2,4,5,7}", each run written in place after one check of the room.
void writeSet(foundation::LineWriter& line, const std::vector<SectorRun>& runs) {
  line.character('{');
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Room for a separator, two numbers of up to 20 characters and "..".
    line.field(43, [&runs, i](char* place) {
      const SectorRun run = runs[i];
      if (i != 0) *place++ = ',';
      place = foundation::writeUnsignedDecimal(place, run.first);
      if (run.last != run.first) {
        // A run of three or more sectors is shortened, {0, 2} to "0..2"; a run of two, {4, 5},
        // becomes "4,5", and a single sector is one number.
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

// The areas of every lump of a run are merged in the same memory, so that each
// page of it is set up once.
RejectMerge& mergeWorkspace() {
  // The one workspace keeps the last lump's areas until reset, so only one analysis may use it at
  // a time.
  static RejectMerge merge;
  return merge;
}

}  // namespace

// Gives the largest whole number whose square fits in the lump's bits: 6 bytes hold 48 bits, which
// makes 6 sectors (36 bits) and leaves 12 bits over.
std::uint32_t sectorCountForLength(std::uint64_t length) {
  const std::uint64_t bits = 8 * length;
  // The floating-point root is only a first guess; the loops below move it until its square fits
  // and the next one does not, so rounding cannot change the result.
  auto sectors = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(bits)));
  while (sectors * sectors > bits) --sectors;
  while ((sectors + 1) * (sectors + 1) <= bits) ++sectors;
  return static_cast<std::uint32_t>(sectors);
}

// The count comes from the length the directory states, not from the bytes present. On a short
// file this throws after the count, the buffer and any small-length notice are already done.
void RejectTable::read(wad::WadFile& file, const wad::DirEntry& entry) {
  const wad::LumpView lump(file, entry);
  const std::uint32_t length = lump.length();
  numberOfSectors_ = sectorCountForLength(length);
  if (length == 0) {
    writeLines("(REJECT length = 0\n");
  } else if (length < 4) {
    foundation::LineWriter()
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

// Fills the table from memory with the same derivation of the count, but prints no notices.
void RejectTable::assign(std::span<const std::uint8_t> bytes) {
  numberOfSectors_ = sectorCountForLength(bytes.size());
  bits_.resize(static_cast<std::uint32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), bits_.begin());
}

void RejectTable::printAnalysis() const {
  foundation::LineWriter()
      .lines(
          "//\n"
          "// The first value or range is the monster sector.\n"
          "// The second value or range is the player sector.\n"
          "//\n"
          "// The following numbers are in decimal.\n"
          "//\n")
      .text("numberOfSectors = ")
      .decimal(numberOfSectors_)
      .endLine()
      .lines("//\n");

  RejectMerge& merge = mergeWorkspace();
  merge.reset(numberOfSectors_);
  {
    const RejectMatrix matrix(std::span<const std::uint8_t>(bits_.begin(), bits_.count()), numberOfSectors_);
    scanRectangles(matrix, [&merge](const RejectRectangle& rectangle) { merge.add(rectangle); });
  }
  foundation::LineWriter line;
  line.text("// ").decimal(static_cast<std::int64_t>(merge.count())).text(" total areas").endLine();
  if (merge.count() == 0) {
    line.lines("// All the Reject bits are 0.\n");
    return;
  }
  merge.merge();
  line.text("// ").decimal(static_cast<std::int64_t>(merge.count())).text(" total areas after merging").endLine();
  line.lines("//\n");
  for (std::size_t area = 0; area < merge.count(); ++area) {
    writeSet(line, merge.runs(area, RejectMerge::monsters));
    line.text(" : ");
    writeSet(line, merge.runs(area, RejectMerge::players));
    line.endLine();
  }
}

// A lump cut short throws in read, before the analysis heading is printed.
void dumpReject(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  RejectTable table;
  table.read(file, entry);
  table.printAnalysis();
}

}  // namespace lumpwright::map
