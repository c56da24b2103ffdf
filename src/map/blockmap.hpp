#pragma once

#include "driver/formatter.hpp"

namespace lumpwright::map {

void dumpBlockmap(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);

}  // namespace lumpwright::map
