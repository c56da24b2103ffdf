#pragma once

#include <cstdint>
#include <span>

#include "wad/formatter.hpp"
#include "foundation/bit_array.hpp"
#include "foundation/ordered_list.hpp"
#include "foundation/sized_array.hpp"
#include "foundation/string.hpp"

namespace lumpwright::map {

// A group of monster sectors and a group of player sectors such that every pair
// drawn from the two is rejected.
struct RejectArea {
  foundation::BitArray monsterSectors;
  foundation::BitArray playerSectors;

  // "{2..4} : {2,4}".
  foundation::String toText() const;
};

using RejectAreaList = foundation::OrderedList<RejectArea>;

// The number of sectors of a REJECT lump of `length` bytes: the largest n with
// n * n <= 8 * length.
std::uint32_t sectorCountForLength(std::uint64_t length);

// The REJECT lump in memory: a square bit matrix over the sectors, the pair
// (monster m, player p) at bit m * n + p, bit 0 the lowest bit of byte 0.
class RejectTable {
 public:
  // Derives the sector count from the entry's length, writes the length notices
  // and reads the lump with the strict read; leaves the file position as it was.
  void read(wad::WadFile& file, const wad::DirEntry& entry);
  // Takes a lump's bytes from memory, without notices.
  void assign(std::span<const std::uint8_t> bytes);

  std::uint32_t numberOfSectors() const { return numberOfSectors_; }
  const foundation::ByteBuffer& bits() const { return bits_; }

  // Covers the set bits with rectangles of consecutive sectors found in a
  // row-major scan, each grown over monster sectors first, then over player
  // sectors, and appends them to `list` in the order found.
  void findAreas(RejectAreaList& list) const;
  // The comment block, the sector count and the merged areas.
  void printAnalysis() const;

 private:
  std::uint32_t numberOfSectors_ = 0;
  foundation::ByteBuffer bits_;
};

// Merges areas with an equal monster set or an equal player set, in passes until
// none merges. The result is that of comparing, in every pass, each area A with
// each area B after it in list order, A growing in place and B leaving the list,
// where the area that follows a removed one is passed over for that A.
void mergeAreas(RejectAreaList& list);

// Formatter for REJECT lumps: the analysis of the matrix.
void dumpReject(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);

}  // namespace lumpwright::map
