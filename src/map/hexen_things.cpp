#include "map/hexen_tables.hpp"
#include "map/map_tables.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

namespace {

using wad::Shown;

// One thing of a Hexen-format map: its id, position, height above the floor,
// facing angle in degrees, type, flags, and the special it runs with its five
// arguments. Each column is a blank and its value right-aligned under its
// title; the angle is decimal, with its period, as in the DOOM THINGS table, and
// wide enough for -32768.
constexpr wad::RecordLayout<13> hexenThingLayout{
    .size = 20,
    .index = {.before = "   (", .title = "//  thing\n// number"},
    .fields = {{
        {.name = "thingId", .offset = 0, .width = 5, .title = "thing\nid"},
        {.name = "x", .offset = 2, .title = "x"},
        {.name = "y", .offset = 4, .title = "y"},
        {.name = "height", .offset = 6, .width = 6, .title = "height"},
        {.name = "angle",
         .offset = 8,
         .isSigned = true,
         .shown = Shown::Decimal,
         .width = 6,
         .after = ".",
         .title = "angle"},
        {.name = "type", .offset = 10, .title = "type"},
        {.name = "flags", .offset = 12, .width = 5, .title = "flags"},
        {.name = "special", .offset = 14, .size = 1, .width = 7, .title = "special"},
        {.name = "argument1", .offset = 15, .size = 1, .width = 2, .title = "1"},
        {.name = "argument2", .offset = 16, .size = 1, .width = 2, .title = "2"},
        {.name = "argument3", .offset = 17, .size = 1, .width = 2, .title = "3"},
        {.name = "argument4", .offset = 18, .size = 1, .width = 2, .title = "4"},
        {.name = "argument5", .offset = 19, .size = 1, .width = 2, .title = "arguments  \n5"},
    }},
};

}  // namespace

void dumpHexenThings(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  dumpRecordTable<hexenThingLayout>(file, entry, Leftover::Shown);
}

wad::LayoutView hexenThingRowLayout() { return wad::viewOf(hexenThingLayout); }

}  // namespace lumpwright::map
