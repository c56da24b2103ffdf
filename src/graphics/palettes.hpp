#pragma once

#include "driver/formatter.hpp"

namespace lumpwright::graphics {

void dumpPalettes(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);
void dumpColormaps(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);

}  // namespace lumpwright::graphics
