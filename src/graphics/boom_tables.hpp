#pragma once

#include <span>
#include <string_view>

#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"

namespace lumpwright::graphics {

// Boom's binary tables of animated flats and textures (ANIMATED, 23-byte
// records ending with the one whose type is ff) and of switch textures
// (SWITCHES, 20-byte records ending with the one whose episode is 0). Each is a
// table up to and including its terminating record, then the bytes after it.
void dumpAnimated(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpSwitches(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);

// Read those renderings back into the lumps' bytes: the rows, then the bytes
// after them from their hex lines. Matched when the heading is the table's.
wad::LumpReading readAnimated(std::span<const std::string_view> lines);
wad::LumpReading readSwitches(std::span<const std::string_view> lines);

}  // namespace lumpwright::graphics
