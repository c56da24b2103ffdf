#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::map {

// Formatters for the two tables that differ in a Hexen-format map (one whose map
// lumps include BEHAVIOR): THINGS of 20-byte records and LINEDEFS of 16-byte
// records, each followed by the bytes after its last whole record, if any.
void dumpHexenThings(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                     const wad::Rendering& rendering);
void dumpHexenLinedefs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                       const wad::Rendering& rendering);

}  // namespace lumpwright::map
