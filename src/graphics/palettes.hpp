#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::graphics {

// Each whole palette or colour map, then, when the rendering shows them, the
// bytes after the last whole one as "// %lx bytes after the last whole record"
// and hex dump lines.
void dumpPalettes(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpColormaps(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

}  // namespace lumpwright::graphics
