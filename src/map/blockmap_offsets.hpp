#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::map {

// Formatter for BLOCKMAP lumps under --identify: the grid header and the block
// offsets as by default, then each block's list read at its own offset (in
// 16-bit words from the lump's start) and inside the lump only. Blocks that share
// a list each show it; a list that leaves the lump is cut there and followed by
// "// the data runs past the end of the lump".
void dumpBlockmapByOffsets(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

}  // namespace lumpwright::map
