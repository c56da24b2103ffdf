#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::graphics {

void dumpPalettes(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpColormaps(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);

// The same followed by the bytes after the last whole palette or colour map, if
// any, as "// %lx bytes after the last whole record" and hex dump lines (--identify).
void dumpPalettesWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpColormapsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);

}  // namespace lumpwright::graphics
