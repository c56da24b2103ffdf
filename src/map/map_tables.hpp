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

// The same tables followed by the bytes after the last whole record, if any, as
// "// %lx bytes after the last whole record" and hex dump lines (--identify).
void dumpThingsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpLinedefsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpSidedefsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpVertexesWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpSegsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpSsectorsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpNodesWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpSectorsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);

}  // namespace lumpwright::map
