#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::map {

void dumpThings(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpLinedefs(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpSidedefs(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpVertexes(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpSegs(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpSsectors(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpNodes(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpSectors(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

}  // namespace lumpwright::map
