#pragma once

#include <span>

#include "wad/formatter.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

// The grid header that begins a BLOCKMAP, in both readings: the map position
// of the grid's corner and its size in blocks. The block offsets follow it.
inline constexpr wad::RecordLayout<4> blockmapHeaderLayout{
    .size = 8,
    .index = {.width = 0},
    .fields = {{
        {.name = "xOrigin", .offset = 0, .before = "      ", .title = "xOrigin"},
        {.name = "yOrigin", .offset = 2, .before = "    ", .title = "yOrigin"},
        {.name = "numColumns", .offset = 4, .before = "       ", .title = "numColumns"},
        {.name = "numRows", .offset = 6, .before = "    ", .title = "numRows"},
    }},
};
static_assert(blockmapHeaderLayout.fillsRecord());

// Writes the grid header's heading and its row.
void printBlockmapHeader(foundation::Output& output, std::span<const std::uint8_t> header);

// Formatter for BLOCKMAP lumps: the grid header, the block offsets, and block by
// block in row order the block's list of values up to its closing ffff.
void dumpBlockmap(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);

}  // namespace lumpwright::map
