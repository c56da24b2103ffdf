/*
 * Holds overloads of the map table renderers that take a driver::DumpLevel and have empty bodies,
 * so a call that selects one returns without reading the lump or writing a line.
 */
#include "map/map_tables.hpp"

namespace lumpwright::map {

// Renders nothing yet.
void dumpThings(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}
void dumpLinedefs(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}
void dumpSidedefs(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}
void dumpVertexes(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}
void dumpSegs(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}
void dumpSsectors(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}
void dumpNodes(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}
void dumpSectors(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}

}  // namespace lumpwright::map
