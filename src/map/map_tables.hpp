#pragma once

#include "driver/formatter.hpp"

namespace lumpwright::map {

void dumpThings(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);
void dumpLinedefs(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);
void dumpSidedefs(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);
void dumpVertexes(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);
void dumpSegs(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);
void dumpSsectors(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);
void dumpNodes(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);
void dumpSectors(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel level);

}  // namespace lumpwright::map
