#pragma once

#include <span>
#include <string_view>

#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"

namespace lumpwright::graphics {

void dumpTextureTable(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

// Reads that rendering back into the lump's bytes: the count, the offsets and
// the entries one after another. The count, each entry's count of patch
// descriptors and the offsets follow the rows, as a lump's length does, so a
// texture or a patch added or taken out lays the table out anew. Matched when
// the first line is the count's line.
wad::LumpReading readTextureTable(std::span<const std::string_view> lines);

}  // namespace lumpwright::graphics
