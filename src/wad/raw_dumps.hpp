#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::wad {

void dumpHex(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpUnrecognised(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
void dumpCharacters(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);
// For a lump of length 0 that is no marker: "// the lump is empty".
void dumpEmpty(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel level);

}  // namespace lumpwright::wad
