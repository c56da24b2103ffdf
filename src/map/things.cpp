#include "map/map_tables.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

namespace {

using wad::Shown;

// One thing of a map: position, facing angle in degrees, type and flags. The
// angle is the one decimal column of the map tables, with its period.
constexpr wad::RecordLayout<5> thingLayout{
    .size = 10,
    .index = {.before = "   (", .title = "//  thing\n// number"},
    .fields = {{
        {.name = "x", .offset = 0, .title = "x"},
        {.name = "y", .offset = 2, .title = "y"},
        {.name = "angle",
         .offset = 4,
         .isSigned = true,
         .shown = Shown::Decimal,
         .width = 3,
         .before = "  ",
         .after = ".",
         .title = "angle"},
        {.name = "type", .offset = 6, .title = "type"},
        {.name = "attrib", .offset = 8, .before = "   ", .title = "attrib"},
    }},
};

}  // namespace

void dumpThings(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering) {
  dumpRecordTable<thingLayout>(file, entry, leftoverOf(rendering));
}

wad::LayoutView thingRowLayout() { return wad::viewOf(thingLayout); }

}  // namespace lumpwright::map
