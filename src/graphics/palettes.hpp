#pragma once

#include <span>
#include <string_view>

#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"

namespace lumpwright::graphics {

// Each whole palette or colour map, then, when the rendering shows them, the
// bytes after the last whole one as "// %lx bytes after the last whole record"
// and hex dump lines.
void dumpPalettes(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpColormaps(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                   const wad::Rendering& rendering);

// Read the renderings above back into their bytes.
wad::LumpReading readPalettes(std::span<const std::string_view> lines);
wad::LumpReading readColormaps(std::span<const std::string_view> lines);

}  // namespace lumpwright::graphics
