#pragma once

#include <cstdint>

#include "foundation/offset_lines.hpp"
#include "foundation/sized_array.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::graphics {

using foundation::printOffsets;

// Reads up to `count` little-endian 32-bit values from `offset` of the lump,
// only as many as the lump and the file hold whole; the array is sized from
// what is there, and fewer than `count` meet an end.
foundation::SizedArray<std::uint32_t> readOffsets(const wad::LumpView& lump, std::uint64_t offset, std::uint64_t count,
                                                  wad::EndsMet& ends);

}  // namespace lumpwright::graphics
