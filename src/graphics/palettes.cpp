#include "graphics/palettes.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/line_writer.hpp"
#include "foundation/sized_array.hpp"
#include "wad/leftover_bytes.hpp"
#include "wad/lump_notices.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::graphics {

namespace {

using wad::Shown;

// A palette: 256 colours of three bytes, red, green, blue, each written as one
// little-endian number, so blue comes first; 8 to a line.
constexpr wad::ValueGrid paletteGrid{
    .size = 768,
    .perLine = 8,
    .value = {.name = "colour", .size = 3, .shown = Shown::HexZeros, .width = 6, .before = "", .after = " "},
    .index = {.before = "(", .after = ":) "},
};

// A colour map: 256 palette indexes, 16 to a line.
constexpr wad::ValueGrid colormapGrid{
    .size = 256,
    .perLine = 16,
    .value = {.name = "index", .size = 1, .shown = Shown::HexZeros, .width = 2, .before = "", .after = " "},
    .index = {.before = "(", .after = ":) "},
};

// One table: its title line, its lines of values, an empty line.
template <const wad::ValueGrid& grid>
void printGrid(foundation::Output& output, std::string_view title, std::string_view titleEnd, std::uint32_t number,
               const foundation::ByteBuffer& table) {
  foundation::LineWriter line(output);
  line.text(title).hex(number, 0).lines(titleEnd);
  const std::span<const std::uint8_t> bytes(table.begin(), table.count());
  for (std::uint32_t first = 0; first < grid.valueCount(); first += grid.perLine) {
    wad::writeGridLine<grid>(line, first, bytes);
  }
  line.endLine();
}

constexpr std::string_view paletteTitle = "palette ";
constexpr std::string_view colormapTitle = "color map ";

void printPalette(foundation::Output& output, std::uint32_t number, const foundation::ByteBuffer& palette) {
  printGrid<paletteGrid>(output, paletteTitle, " (each three bytes = RGB, low byte = R)\n", number, palette);
}

void printColormap(foundation::Output& output, std::uint32_t number, const foundation::ByteBuffer& colormap) {
  printGrid<colormapGrid>(output, colormapTitle, "\n", number, colormap);
}

// Prints every whole table of `tableSize` bytes that the file holds of the lump,
// one at a time, then (when `showLeftover`) the bytes after the last whole table,
// then says so when the lump runs past the end of the file.
template <typename Print>
void dumpTables(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t tableSize,
                Print print, bool showLeftover) {
  const wad::LumpView lump(file, entry);
  const auto tables = static_cast<std::uint32_t>(lump.bytesInside() / tableSize);
  foundation::ByteBuffer table(tableSize);
  for (std::uint32_t number = 0; number < tables; ++number) {
    // A short read means the file was cut after it was opened; the notice below
    // then counts what is left.
    if (lump.read(std::uint64_t{number} * tableSize, table.data(), table.byteSize()) != table.byteSize()) break;
    print(output, number, table);
  }
  if (showLeftover) wad::noteBytesAfterRecords(output, lump, std::uint64_t{tables} * tableSize);
  wad::noteLumpPastEnd(output, lump);
}

}  // namespace

void dumpPalettes(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpTables(output, file, entry, paletteGrid.size, printPalette, rendering.leftoverShown);
}

void dumpColormaps(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                   const wad::Rendering& rendering) {
  dumpTables(output, file, entry, colormapGrid.size, printColormap, rendering.leftoverShown);
}

wad::LumpReading readPalettes(std::span<const std::string_view> lines) {
  return wad::readGrids(paletteGrid, paletteTitle, lines);
}

wad::LumpReading readColormaps(std::span<const std::string_view> lines) {
  return wad::readGrids(colormapGrid, colormapTitle, lines);
}

namespace {

constexpr std::uint32_t swatchSide = 8;
constexpr std::uint32_t paletteSide = 16 * swatchSide;
constexpr std::uint32_t colormapSize = 256;

// The count of whole tables, kept within 32 bits for the height.
std::uint32_t wholeTables(std::uint64_t length, std::uint64_t tableSize, std::uint64_t rowsEach) {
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
  image.bytes.resize(std::size_t{3} * image.width * image.height);
  std::uint8_t* target = image.bytes.data();
  for (std::uint32_t y = 0; y < image.height; ++y) {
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
  return colourOpaque(colormap.first(std::size_t{colormapSize} * height), colormapSize, height, palette);
}

}  // namespace lumpwright::graphics
