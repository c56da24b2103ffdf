#pragma once

#include <cstdint>

#include "foundation/sized_array.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::graphics {

// Reads up to `count` little-endian 32-bit values from the current position,
// only as many as the file holds whole; the array is sized from what is there.
foundation::SizedArray<std::uint32_t> readOffsets(wad::WadFile& file, std::uint64_t count);

// "// offsets", then the values in lines of at most 8, each line beginning with
// six blanks and each value written in `width` columns followed by a blank.
void printOffsets(const foundation::SizedArray<std::uint32_t>& offsets, int width);

}  // namespace lumpwright::graphics
