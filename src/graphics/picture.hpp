#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "graphics/pixels.hpp"
#include "wad/directory.hpp"
#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"
#include "wad/record_layout.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::graphics {

// The 8-byte header of a picture lump: its size and where it is drawn from;
// the column offsets follow it, one 32-bit offset for each column.
inline constexpr wad::RecordLayout<4> pictureHeaderLayout{
    .size = 8,
    .index = {.width = 0},
    .fields = {{
        {.name = "width", .offset = 0, .before = "    ", .title = "width"},
        {.name = "height", .offset = 2, .before = "   ", .title = "height"},
        {.name = "leftOffset", .offset = 4, .before = "   ", .title = "left\noffset"},
        {.name = "topOffset", .offset = 6, .before = "   ", .title = "right\noffset"},
    }},
};
static_assert(pictureHeaderLayout.fillsRecord());

// With the fact sharedPostsNamed (--identify, for a lump that passed the
// picture check), a column at the offset of an earlier one shows "// the same
// posts as column N" instead of the posts.
void dumpPicture(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                 const wad::Rendering& rendering);

// The rendering as a source text has it for a picture whose posts are padded
// with zeros rather than with copies of their end pixels: one line says so
// before the columns. Empty for a rendering without columns.
std::string sourceTextOfPicture(std::string_view rendering, std::span<const std::uint8_t> bytes);

// Whether the rendering of a picture lump that passed the picture check, with
// its shared posts named, reads back into its bytes: where its columns lie as
// readPicture lays them out and its posts are padded with copies of their end
// pixels (as dumped) or with zeros (with the source's line); not known
// otherwise.
wad::Exactness pictureExactness(std::span<const std::uint8_t> lump);

// Reads a picture's rendering back into its bytes: the header, the offsets,
// then the columns laid out one after the other, a column that shares an offset
// and its posts with an earlier one sharing its bytes. Each post is padded with
// copies of its first and last pixels, or with zeros after the line that
// sourceTextOfPicture adds.
wad::LumpReading readPicture(std::span<const std::string_view> lines);

// Whether the lump is a picture: width and height from 1 to 4096, the
// column-offset table and every offset in it inside the lump (and the file),
// and no column's posts running into another's unless both start at one offset.
// Reads the header, the offsets and the posts of all columns but the last.
bool isPicture(wad::WadFile& file, const wad::DirEntry& entry);

// The check of the size and the offsets on bytes in memory: `head` holds at
// least the header and the offsets of a lump of which `length` bytes exist.
bool passesPictureCheck(std::span<const std::uint8_t> head, std::uint64_t length);

// For a lump that should be a picture and is none: "// not a valid picture",
// then the hex dump.
void dumpNotAPicture(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                     const wad::Rendering& rendering);

// Draws a picture lump: each column's posts at their rows, clipped to the
// height; a row start not below the one before continues from it, as in tall
// patches. None when the bytes fail the picture check, or when a column's posts
// run past the end of the lump (a post cut short, or no end marker before it).
std::optional<IndexedImage> drawPicture(std::span<const std::uint8_t> lump);

// A picture lump of the image, laid out as the usual tools lay it out: the
// columns one after the other, in order, each a post for every run of covered
// pixels, a run longer than 128 pixels split into posts of 128, each post
// padded with copies of its first and last pixels. Below row 254 a post's row
// start counts from the post before, as in tall patches, with empty posts to
// step down where the gap is too large. The image is 1 to 4096 pixels a side.
std::string encodePicture(const IndexedImage& image);

// The same, reading the lump from the file.
std::optional<IndexedImage> drawPicture(wad::WadFile& file, const wad::DirEntry& entry);

}  // namespace lumpwright::graphics
