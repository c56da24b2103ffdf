#pragma once

#include "foundation/output.hpp"
#include "wad/directory.hpp"
#include "wad/rendering.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::wad {

// Renders one selected entry at the full level, after its listing line, as the
// rendering's facts ask. A formatter reads the lump by position, through a
// LumpView of the entry.
using Formatter = void (*)(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                           const wad::Rendering& rendering);

}  // namespace lumpwright::wad
