#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "graphics/pixels.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::graphics {

// Draws a picture lump: each column's posts at their rows, clipped to the
// height; a row start not below the one before continues from it, as in tall
// patches. None when the bytes fail the picture check, or when a column's posts
// run past the end of the lump (a post cut short, or no end marker before it).
std::optional<IndexedImage> drawPicture(std::span<const std::uint8_t> lump);

// The same, reading the lump from the file.
std::optional<IndexedImage> drawPicture(wad::WadFile& file, const wad::DirEntry& entry);

}  // namespace lumpwright::graphics
