/*
 * Dumps a lump of 12-byte seg records, six numbers set two bytes apart from offset 0 to 10, and
 * offers the same layout as a view, so a changed offset reaches both.
 */
#include "map/map_tables.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

namespace {

// One piece of a linedef bounding a subsector.
constexpr wad::RecordLayout<6> segLayout{
    .size = 12,
    .index = {.before = "   (", .title = "//    seg\n// number"},
    .fields = {{
        {.name = "fromVertex", .offset = 0, .before = "   ", .title = "from\nvertex"},
        {.name = "toVertex", .offset = 2, .before = "   ", .title = "to\nvertex"},
        {.name = "angle", .offset = 4, .before = "  ", .title = "angle"},
        {.name = "linedef", .offset = 6, .before = "    ", .title = "linedef"},
        {.name = "left", .offset = 8, .title = "left"},
        {.name = "distance", .offset = 10, .before = "     ", .title = "distance"},
    }},
};

}  // namespace

void dumpSegs(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering) {
  dumpRecordTable<segLayout>(file, entry, leftoverOf(rendering));
}

// The view's type does not carry the field count, so this six-field layout can be handed on like
// one with two fields.
wad::LayoutView segRowLayout() { return wad::viewOf(segLayout); }

}  // namespace lumpwright::map
