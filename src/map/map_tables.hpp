/*
 * Pairs each map table's formatter, which prints a lump's records as rows, with a layout
 * describing those rows for the way back. For nodes and for the Hexen and GL tables, both come
 * from one record layout, so a change to a column there alters what is printed and what is read
 * back together.
 */
#pragma once

#include "wad/formatter.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

void dumpThings(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                const wad::Rendering& rendering);
void dumpLinedefs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpSidedefs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpVertexes(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpSegs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
              const wad::Rendering& rendering);
void dumpSsectors(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
// The rendering decides whether bytes after the last whole 28-byte record are shown: a 60-byte
// lump holds two nodes and leaves 4 bytes over.
void dumpNodes(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
               const wad::Rendering& rendering);
void dumpSectors(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                 const wad::Rendering& rendering);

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
// Describes the 4-byte records, x then y, of a GL_VERT without a signature.
wad::LayoutView glVertexRowLayout();
wad::LayoutView glSegRowLayout();

}  // namespace lumpwright::map
