#pragma once

#include "wad/formatter.hpp"

namespace lumpwright::map {

// A map's GL_PVS: a comment line naming it, then the hex dump.
void dumpGlPvs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
               const wad::Rendering& rendering);

}  // namespace lumpwright::map
