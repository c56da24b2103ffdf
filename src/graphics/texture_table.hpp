#pragma once

#include <span>
#include <string_view>

#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::graphics {

// A TEXTURE1 or TEXTURE2 lump: a count, the offsets of the entries, and at each
// one a texture's header followed by its patch descriptors.
// The blanks before the first field of a patch descriptor.
inline constexpr char descriptorBlanks[] = "                                                                ";

// One texture's header: its name and seven values, the last the count of the
// patch descriptors that follow it.
inline constexpr wad::RecordLayout<8> textureEntryLayout{
    .size = 22,
    .index = {.width = 0},
    .fields = {{
        {.name = "name", .offset = 0, .size = 8, .shown = wad::Shown::Name, .width = 8, .before = "", .title = "name"},
        {.name = "firstUnnamed", .offset = 8, .width = 3, .title = "foo"},
        {.name = "secondUnnamed", .offset = 10, .width = 3, .title = "foo"},
        {.name = "width", .offset = 12, .before = "  ", .title = "width"},
        {.name = "height", .offset = 14, .before = "   ", .title = "height"},
        {.name = "thirdUnnamed", .offset = 16, .width = 3, .title = "foo"},
        {.name = "fourthUnnamed", .offset = 18, .width = 3, .title = "foo"},
        {.name = "descriptorCount", .offset = 20, .title = "num\nDesc"},
    }},
};

// One patch placed on a texture: where, which PNAMES entry, two unnamed values.
// Its rows lie right of the texture's, under the titles right of the bar.
inline constexpr wad::RecordLayout<5> patchDescriptorLayout{
    .size = 10,
    .index = {.width = 0},
    .fields = {{
        {.name = "xOffset",
         .offset = 0,
         .before = std::string_view(descriptorBlanks, 47),
         .title = "|      x\n| offset"},
        {.name = "yOffset", .offset = 2, .before = "   ", .title = "y\noffset"},
        {.name = "patchNumber", .offset = 4, .before = "   ", .title = "PNAME\nnumber"},
        {.name = "firstUnnamed", .offset = 6, .width = 3, .title = "foo"},
        {.name = "secondUnnamed", .offset = 8, .width = 3, .title = "foo"},
    }},
};

static_assert(textureEntryLayout.fillsRecord() && patchDescriptorLayout.fillsRecord());

void dumpTextureTable(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                      const wad::Rendering& rendering);

// Reads that rendering back into the lump's bytes: the count, the offsets and
// the entries one after another. The count, each entry's count of patch
// descriptors and the offsets follow the rows, as a lump's length does, so a
// texture or a patch added or taken out lays the table out anew. Matched when
// the first line is the count's line.
wad::LumpReading readTextureTable(std::span<const std::string_view> lines);

}  // namespace lumpwright::graphics
