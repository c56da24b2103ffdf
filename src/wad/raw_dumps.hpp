#pragma once

#include "driver/formatter.hpp"

namespace lumpwright::wad {

void dumpHex(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);
void dumpUnrecognised(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);
void dumpCharacters(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);

}  // namespace lumpwright::wad
