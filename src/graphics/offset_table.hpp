#pragma once

#include <cstdint>

#include "foundation/offset_lines.hpp"
#include "foundation/sized_array.hpp"
#include "wad/lump_reader.hpp"

namespace lumpwright::graphics {

using foundation::printOffsets;

// Reads up to `count` little-endian 32-bit values from the reader's position,
// only as many as the lump and the file hold whole; the array is sized from
// what is there, and fewer than `count` meet the end.
foundation::SizedArray<std::uint32_t> readOffsets(wad::LumpReader& reader, std::uint64_t count);

}  // namespace lumpwright::graphics
