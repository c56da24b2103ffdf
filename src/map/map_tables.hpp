#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::map {

void dumpThings(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpLinedefs(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpSidedefs(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpVertexes(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpSegs(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpSsectors(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpNodes(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpSectors(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);

}  // namespace lumpwright::map
