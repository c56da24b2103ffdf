/*
 * Lays PLAYPAL and COLORMAP lumps out as images whose heights come from one shared count of whole
 * tables, so a trailing partial table adds no rows.
 */
#include "graphics/palette_sheets.hpp"

#include <algorithm>

namespace lumpwright::graphics {

namespace {

constexpr std::uint32_t swatchSide = 8;
constexpr std::uint32_t paletteSide = 16 * swatchSide;
constexpr std::uint32_t colormapSize = 256;

// The count of whole tables, kept within 32 bits for the height.
std::uint32_t wholeTables(std::uint64_t length, std::uint64_t tableSize, std::uint64_t rowsEach) {
  // Dividing before multiplying drops the partial table: 600 bytes of 256-byte tables at one row
  // each give 2.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(length / tableSize * rowsEach, UINT32_MAX));
}

}  // namespace

std::uint32_t paletteSheetHeight(std::uint64_t lumpLength) {
  return wholeTables(lumpLength, Palette::diskSize, paletteSide);
}

Image paletteSheet(std::span<const std::uint8_t> playpal) {
  Image image;
  image.width = paletteSide;
  image.height = paletteSheetHeight(playpal.size());
  // Starting with a size_t widens the product where size_t exceeds 32 bits.
  image.bytes.resize(std::size_t{3} * image.width * image.height);
  std::uint8_t* target = image.bytes.data();
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // For x = 20, y = 140: palette 1, colour row 12 / 8 = 1, colour 16 + 2 = 18, at byte 54 of
    // that palette.
    const std::size_t palette = y / paletteSide;
    const std::size_t colourRow = y % paletteSide / swatchSide;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::size_t colour = colourRow * 16 + x / swatchSide;
      std::copy_n(playpal.data() + Palette::diskSize * palette + 3 * colour, 3, target);
      target += 3;
    }
  }
  return image;
}

std::uint32_t colormapSheetHeight(std::uint64_t lumpLength) { return wholeTables(lumpLength, colormapSize, 1); }

Image colormapSheet(std::span<const std::uint8_t> colormap, const Palette& palette) {
  const std::uint32_t height = colormapSheetHeight(colormap.size());
  // Trims the bytes to exactly 256 per row of the height passed along.
  return colourOpaque(colormap.first(std::size_t{colormapSize} * height), colormapSize, height, palette);
}

}  // namespace lumpwright::graphics
