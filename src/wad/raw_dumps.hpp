#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::wad {

void dumpHex(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpUnrecognised(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
void dumpCharacters(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);
// For a lump of length 0 that is no marker: "// the lump is empty".
void dumpEmpty(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

}  // namespace lumpwright::wad
