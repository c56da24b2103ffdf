#include "graphics/palettes.hpp"

#include <cstdint>

#include "foundation/output.hpp"
#include "foundation/sized_array.hpp"
#include "wad/leftover_bytes.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::graphics {

namespace {

using foundation::out;

constexpr std::uint32_t paletteSize = 768;
constexpr std::uint32_t colormapSize = 256;

// Writes "(%4x:) " with the index of the first value of a line.
void lineStart(std::uint32_t index) {
  out().character('(');
  out().hex(index, 4);
  out().text(":) ");
}

// One palette: 32 lines of 8 colours, blue in the high byte and red in the low.
void printPalette(std::uint32_t number, const foundation::ByteBuffer& palette) {
  out().text("palette ");
  out().hex(number, 0);
  out().text(" (each three bytes = RGB, low byte = R)\n");
  for (std::uint32_t colour = 0; colour < 256; ++colour) {
    if (colour % 8 == 0) lineStart(colour);
    const std::uint32_t red = palette.at(3 * colour);
    const std::uint32_t green = palette.at(3 * colour + 1);
    const std::uint32_t blue = palette.at(3 * colour + 2);
    out().hexZeroPadded(blue << 16 | green << 8 | red, 6);
    out().character(' ');
    if (colour % 8 == 7) out().endLine();
  }
  out().endLine();
}

// One colour map: 16 lines of 16 palette indexes.
void printColormap(std::uint32_t number, const foundation::ByteBuffer& colormap) {
  out().text("color map ");
  out().hex(number, 0);
  out().endLine();
  for (std::uint32_t index = 0; index < 256; ++index) {
    if (index % 16 == 0) lineStart(index);
    out().hexByte(colormap.at(index));
    out().character(' ');
    if (index % 16 == 15) out().endLine();
  }
  out().endLine();
}

// Prints every whole table of `tableSize` bytes that the file holds of the lump,
// one at a time, then (when `showLeftover`) the bytes after the last whole table,
// then says so when the lump runs past the end of the file.
template <typename Print>
void dumpTables(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t tableSize, Print print,
                bool showLeftover = false) {
  const wad::LumpView lump(file, entry);
  const auto tables = static_cast<std::uint32_t>(lump.bytesInside() / tableSize);
  foundation::ByteBuffer table(tableSize);
  for (std::uint32_t number = 0; number < tables; ++number) {
    // A short read means the file was cut after it was opened; the notice below
    // then counts what is left.
    if (lump.read(std::uint64_t{number} * tableSize, table.data(), table.byteSize()) != table.byteSize()) break;
    print(number, table);
  }
  if (showLeftover) wad::noteBytesAfterRecords(lump, std::uint64_t{tables} * tableSize);
  wad::noteLumpPastEnd(lump);
}

}  // namespace

void dumpPalettes(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpTables(file, entry, paletteSize, printPalette);
}

void dumpColormaps(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpTables(file, entry, colormapSize, printColormap);
}

void dumpPalettesWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpTables(file, entry, paletteSize, printPalette, true);
}

void dumpColormapsWithLeftover(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  dumpTables(file, entry, colormapSize, printColormap, true);
}

}  // namespace lumpwright::graphics
