#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::graphics {

void dumpTextureTable(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

}  // namespace lumpwright::graphics
