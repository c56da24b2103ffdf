#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::graphics {

void dumpPalettes(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpColormaps(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);

}  // namespace lumpwright::graphics
