#pragma once

#include "foundation/string.hpp"
#include "identify/context.hpp"
#include "identify/rendering.hpp"
#include "wad/directory.hpp"
#include "wad/dump_level.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::driver {

using wad::DumpLevel;

// Renders one selected entry at the full level with the formatter its
// rendering names.
void render(identify::Rendering rendering, wad::WadFile& file, const wad::DirEntry& entry, DumpLevel level);

// Opens the file, writes the dump header and walks the directory: every entry
// when `filter` is "all", otherwise the entries of that name or, for a map
// marker, the marker with its map lumps. Full level renders what it lists.
//
// With the directory's context (--identify) each entry is rendered as its
// identification says, the filter matches names in any case, and a map marker
// found by structure selects its whole map.
void dumpWad(wad::WadFile& file, DumpLevel level, const foundation::String& filter,
             identify::DirectoryContext* context = nullptr);

}  // namespace lumpwright::driver
