/*
 * Prints a LINEDEFS lump as a table with one row for each 14-byte record, driven by a layout fixed
 * at compile time. dumpLinedefs hands that layout to dumpRecordTable, and linedefRowLayout gives
 * out the same one for reading rows back, so a changed column changes both directions together.
 */
#include "map/map_tables.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

namespace {

// One line of a map: its two vertexes, flags, special, tag and two sidedefs.
constexpr wad::RecordLayout<7> linedefLayout{
    .size = 14,
    .index = {.before = "    (", .title = "// linedef\n//  number"},
    .fields = {{
        {.name = "fromVertex", .offset = 0, .before = "   ", .title = "from\nvertex"},
        {.name = "toVertex", .offset = 2, .before = "   ", .title = "to\nvertex"},
        {.name = "attrib", .offset = 4, .before = "   ", .title = "attrib"},
        {.name = "type", .offset = 6, .title = "type"},
        {.name = "trigger", .offset = 8, .before = "    ", .title = "trigger"},
        {.name = "rightSidedef", .offset = 10, .before = "    ", .title = "right\nsidedef"},
        {.name = "leftSidedef", .offset = 12, .before = "    ", .title = "left\nsidedef"},
    }},
};

}  // namespace

// Bytes after the last whole record follow the rendering's leftoverShown here, while the Hexen
// linedef table shows them in any case.
void dumpLinedefs(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering) {
  dumpRecordTable<linedefLayout>(file, entry, leftoverOf(rendering));
}

wad::LayoutView linedefRowLayout() { return wad::viewOf(linedefLayout); }

}  // namespace lumpwright::map
