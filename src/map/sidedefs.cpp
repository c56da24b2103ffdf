/*
 * Lays out the 30-byte sidedef record once and uses it twice, to dump a lump of sidedefs and to
 * give out the layout as a view. Two offsets come first, then three 8-byte names over bytes 4 to
 * 27, and the sector number closes the record at 28.
 */
#include "map/map_tables.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

namespace {

using wad::Shown;

// One side of a line: texture offsets, three texture names and its sector.
constexpr wad::RecordLayout<6> sidedefLayout{
    .size = 30,
    .index = {.before = "    (", .title = "// sidedef\n//  number"},
    .fields = {{
        {.name = "xOffset", .offset = 0, .before = "   ", .title = "x\noffset"},
        {.name = "yOffset", .offset = 2, .before = "   ", .title = "y\noffset"},
        {.name = "upperTexture", .offset = 4, .size = 8, .shown = Shown::Name, .width = 8, .title = "upper\ntexture"},
        {.name = "lowerTexture", .offset = 12, .size = 8, .shown = Shown::Name, .width = 8, .title = "lower\ntexture"},
        {.name = "fullTexture", .offset = 20, .size = 8, .shown = Shown::Name, .width = 8, .title = "full\ntexture"},
        {.name = "sector", .offset = 28, .before = "   ", .title = "sector"},
    }},
};

}  // namespace

void dumpSidedefs(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering) {
  // Of the rendering, only what leftoverOf makes of it goes on to the table code.
  dumpRecordTable<sidedefLayout>(file, entry, leftoverOf(rendering));
}

wad::LayoutView sidedefRowLayout() { return wad::viewOf(sidedefLayout); }

}  // namespace lumpwright::map
