#pragma once

#include <cstdint>

#include "foundation/offset_lines.hpp"
#include "foundation/sized_array.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::graphics {

using foundation::printOffsets;

// Reads up to `count` little-endian 32-bit values from the current position,
// only as many as the file holds whole; the array is sized from what is there.
foundation::SizedArray<std::uint32_t> readOffsets(wad::WadFile& file, std::uint64_t count);

}  // namespace lumpwright::graphics
