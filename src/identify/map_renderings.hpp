#pragma once

#include "identify/catalogue_rendering.hpp"
#include "identify/context.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::identify {

// The rendering of a lump of a map found by structure whose format its map or
// its own signature decides: the Hexen tables in a map with BEHAVIOR, extended
// and GL node signatures, the GL nodes of each version, BLOCKMAP by its offsets.
// False when the map decides nothing for this lump. Reads no more than a node
// lump's signature; leaves the file position as it found it.
bool mapLumpRendering(wad::WadFile& file, const wad::DirEntry& entry, const EntryContext& context,
                      const MapContext* map, Rendering& rendering);

// Boom's ANIMATED and SWITCHES, by name in any case.
bool boomTableRendering(const wad::DirEntry& entry, Rendering& rendering);

// What a rendering becomes under --identify: the fixed-record tables, the
// palettes and the colour maps show the bytes after their last whole record,
// and BLOCKMAP is read by its offsets. Other renderings stay as they are.
Rendering identifiedVariant(Rendering rendering);

}  // namespace lumpwright::identify
