#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::graphics {

void dumpPatchNames(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);

}  // namespace lumpwright::graphics
