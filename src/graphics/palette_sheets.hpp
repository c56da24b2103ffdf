#pragma once

#include <cstdint>
#include <span>

#include "graphics/pixels.hpp"

namespace lumpwright::graphics {

// Each whole palette of a PLAYPAL lump as a 128 x 128 square of 16 rows of 16
// colours, each colour 8 x 8 pixels; the palettes one below the other.
std::uint32_t paletteSheetHeight(std::uint64_t lumpLength);
Image paletteSheet(std::span<const std::uint8_t> playpal);

// Each whole colour map of a COLORMAP lump as one row of 256 pixels, the
// palette colour of each of its entries.
std::uint32_t colormapSheetHeight(std::uint64_t lumpLength);
Image colormapSheet(std::span<const std::uint8_t> colormap, const Palette& palette);

}  // namespace lumpwright::graphics
