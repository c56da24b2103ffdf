/*
 * Holds the 26-byte record of one sector as a constant table, and both functions below draw on
 * that one table: one dumps a lump of such records, the other hands the layout out as a view. The
 * fields lie end to end, the two names over bytes 4 to 19 and the last number at 24.
 */
#include "map/map_tables.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

namespace {

using wad::Shown;

// One sector: floor and ceiling heights and flats, light level, special and tag.
constexpr wad::RecordLayout<7> sectorLayout{
    .size = 26,
    .index = {.before = "   (", .title = "//\n// sector\n// number"},
    .fields = {{
        {.name = "floorHeight", .offset = 0, .before = "   ", .title = "floor \nheight"},
        {.name = "ceilingHeight", .offset = 2, .before = "    ", .title = "ceiling\nheight"},
        {.name = "floorTexture",
         .offset = 4,
         .size = 8,
         .shown = Shown::Name,
         .width = 8,
         .title = "floor\ntexture\nname"},
        {.name = "ceilingTexture",
         .offset = 12,
         .size = 8,
         .shown = Shown::Name,
         .width = 8,
         .title = "ceiling\ntexture\nname"},
        {.name = "brightness", .offset = 20, .before = "       ", .title = "brightness"},
        {.name = "special", .offset = 22, .before = "    ", .title = "special\nsector"},
        {.name = "trigger", .offset = 24, .before = "    ", .title = "trigger"},
    }},
};

}  // namespace

void dumpSectors(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering) {
  // The layout is a template argument, so it has to stay a compile-time constant.
  dumpRecordTable<sectorLayout>(file, entry, leftoverOf(rendering));
}

wad::LayoutView sectorRowLayout() { return wad::viewOf(sectorLayout); }

}  // namespace lumpwright::map
