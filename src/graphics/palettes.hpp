#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/pixels.hpp"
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

// Each whole palette of a PLAYPAL lump as a 128 x 128 square of 16 rows of 16
// colours, each colour 8 x 8 pixels; the palettes one below the other.
std::uint32_t paletteSheetHeight(std::uint64_t lumpLength);
Image paletteSheet(std::span<const std::uint8_t> playpal);

// Each whole colour map of a COLORMAP lump as one row of 256 pixels, the
// palette colour of each of its entries.
std::uint32_t colormapSheetHeight(std::uint64_t lumpLength);
Image colormapSheet(std::span<const std::uint8_t> colormap, const Palette& palette);

}  // namespace lumpwright::graphics
