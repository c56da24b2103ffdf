#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::map {

// Formatter for BLOCKMAP lumps: the grid header, the block offsets, and block by
// block in row order the block's list of values up to its closing ffff.
void dumpBlockmap(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

}  // namespace lumpwright::map
