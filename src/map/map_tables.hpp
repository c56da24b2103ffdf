#pragma once

#include "wad/formatter.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

void dumpThings(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpLinedefs(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpSidedefs(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpVertexes(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpSegs(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpSsectors(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpNodes(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpSectors(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

// The layouts of the tables above and of their Hexen and GL forms, by which
// the builder reads a table's rows back into its records.
wad::LayoutView thingRowLayout();
wad::LayoutView linedefRowLayout();
wad::LayoutView sidedefRowLayout();
wad::LayoutView vertexRowLayout();
wad::LayoutView segRowLayout();
wad::LayoutView ssectorRowLayout();
wad::LayoutView nodeRowLayout();
wad::LayoutView sectorRowLayout();
wad::LayoutView hexenThingRowLayout();
wad::LayoutView hexenLinedefRowLayout();
wad::LayoutView glVertexRowLayout();
wad::LayoutView glSegRowLayout();

}  // namespace lumpwright::map
