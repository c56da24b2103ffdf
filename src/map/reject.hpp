#pragma once

#include "driver/formatter.hpp"

namespace lumpwright::map {

void dumpReject(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);

}  // namespace lumpwright::map
