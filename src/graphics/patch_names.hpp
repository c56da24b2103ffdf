#pragma once

#include "driver/formatter.hpp"

namespace lumpwright::graphics {

void dumpPatchNames(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);

}  // namespace lumpwright::graphics
