#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/line_writer.hpp"
#include "foundation/sized_array.hpp"
#include "map/reject/set_forest.hpp"
#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::map {

// The number of sectors of a REJECT lump of `length` bytes: the largest n with
// n * n <= 8 * length.
std::uint32_t sectorCountForLength(std::uint64_t length);

// A set of sectors as the analysis writes it, "{0..2,4,5,7}": each run after
// the one before, three sectors or more as a range.
void writeSectorSet(foundation::LineWriter& line, const std::vector<SectorRun>& runs);

// The sector count as the analysis writes it, "numberOfSectors = 12".
void writeSectorCount(foundation::LineWriter& line, std::uint32_t count);

// The REJECT lump in memory: a square bit matrix over the sectors, the pair
// (monster m, player p) at bit m * n + p, bit 0 the lowest bit of byte 0.
class RejectTable {
 public:
  // Derives the sector count from the entry's length, writes the length notices
  // and reads the lump's bytes; throws wad::ReadFailed when the file ends inside
  // the lump.
  void read(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry);
  // Takes a lump's bytes from memory, without notices.
  void assign(std::span<const std::uint8_t> bytes);

  std::uint32_t numberOfSectors() const { return numberOfSectors_; }
  const foundation::ByteBuffer& bits() const { return bits_; }

  // The comment block, the sector count and the areas that cover the set bits:
  // the rectangles of a row-major scan, each grown over monster sectors first,
  // then over player sectors, merged where they share a monster set or a player
  // set.
  void printAnalysis(foundation::Output& output) const;

 private:
  std::uint32_t numberOfSectors_ = 0;
  foundation::ByteBuffer bits_;
};

// Formatter for REJECT lumps: the analysis of the matrix.
void dumpReject(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                const wad::Rendering& rendering);

// The line a source text adds at the end of a REJECT analysis whose lump holds
// more than the bits of the square, or bits set past it: the lump's bytes from
// the one that holds bit n * n on, with the square's bits in it cleared. Empty
// when the lump is the square's bytes alone.
std::string rejectTailLine(std::span<const std::uint8_t> bytes);

// The analysis as a source text has it: with that line at its end. Empty when
// the lump needs none.
std::string sourceTextOfReject(std::string_view rendering, std::span<const std::uint8_t> bytes);

// Whether the analysis reads back into the lump's bytes: it covers the set
// bits of the square exactly, so as dumped where the lump is the square's
// bytes alone and with its tail line otherwise.
wad::Exactness rejectExactness(std::span<const std::uint8_t> bytes);

// Whether the lump runs past the end of the file, where the dump ends the
// program: a source renders it as nothing and carries its bytes.
bool rejectStopsTheDump(const wad::LumpView& lump);

// Reads a REJECT analysis back into the lump's bytes: every pair of every area
// set in a square of numberOfSectors, and the bytes of the tail line after it.
// A square of more than `largest` bytes is refused before it takes memory.
wad::LumpReading readReject(std::span<const std::string_view> lines, std::uint64_t largest);

}  // namespace lumpwright::map
