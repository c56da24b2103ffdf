#pragma once

#include "wad/dump_level.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::wad {

// Renders one selected entry at the full level, after its listing line. A
// formatter seeks to the lump itself and leaves the file position as it found it.
using Formatter = void (*)(wad::WadFile& file, const wad::DirEntry& entry, DumpLevel level);

}  // namespace lumpwright::wad
