#pragma once

#include <cstdint>
#include <span>

#include "wad/formatter.hpp"

namespace lumpwright::graphics {

void dumpPicture(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

// Whether the lump is a picture: width and height from 1 to 4096, and the
// column-offset table and every offset in it inside the lump (and the file).
// Reads the header and the offsets only.
bool isPicture(wad::WadFile& file, const wad::DirEntry& entry);

// The same check on bytes in memory: `head` holds at least the header and the
// offsets of a lump of which `length` bytes exist.
bool passesPictureCheck(std::span<const std::uint8_t> head, std::uint64_t length);

// For a lump that should be a picture and is none: "// not a valid picture",
// then the hex dump.
void dumpNotAPicture(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

}  // namespace lumpwright::graphics
