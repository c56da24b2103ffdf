#pragma once

#include "driver/formatter.hpp"

namespace lumpwright::graphics {

void dumpTextureTable(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);

}  // namespace lumpwright::graphics
