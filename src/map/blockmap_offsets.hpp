#pragma once

#include <span>
#include <string_view>

#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"

namespace lumpwright::map {

// Formatter for BLOCKMAP lumps under --identify: the grid header and the block
// offsets as by default, then each block's list read at its own offset (in
// 16-bit words from the lump's start) and inside the lump only. Blocks that share
// a list of one line each show it, a longer one is named after its first block;
// a list that leaves the lump is cut there and followed, at the first block
// that shows its end, by "// the data runs past the end of the lump": once for
// each list, all the offsets past the lump's last value starting one empty list.
void dumpBlockmapByOffsets(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                           const wad::Rendering& rendering);

// Whether that rendering reads back into the lump's bytes as the reading
// below places the lists at their offsets: every list ends with ffff inside
// the lump, no list starts in the header or the offsets, the lists end where
// the lump ends, and every word between them that no list holds is 0; not
// known otherwise.
wad::Exactness blockmapExactness(std::span<const std::uint8_t> bytes);

// Reads that rendering back into the lump's bytes: the header, the offsets of
// the blocks and each list at its block's offset. When the lists so placed
// would overwrite each other (a list edited longer), they are laid out anew one
// after the other, each distinct offset's list once, and the offsets follow.
wad::LumpReading readBlockmapByOffsets(std::span<const std::string_view> lines);

}  // namespace lumpwright::map
