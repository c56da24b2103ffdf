#pragma once

#include "wad/dump_level.hpp"
#include "wad/formatter.hpp"
#include "catalogue/resource_type.hpp"
#include "foundation/string.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::driver {

using catalogue::ResourceType;
using wad::DumpLevel;
using wad::Formatter;

// The formatter that renders a lump of the given type.
Formatter formatterFor(ResourceType type);

// Opens the file, writes the dump header and walks the directory: every entry
// when `filter` is "all", otherwise the entries of that name or, for a map
// marker, the marker with its map lumps. Full level renders what it lists.
void dumpWad(wad::WadFile& file, DumpLevel level, const foundation::String& filter);

}  // namespace lumpwright::driver
