#include "map/hexen_tables.hpp"
#include "map/map_tables.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

namespace {

// One line of a Hexen-format map: its two vertexes, flags (activation among
// them), the special it runs with its five arguments, and its two sidedefs.
// Each column is a blank and its value right-aligned under its title.
constexpr wad::RecordLayout<11> hexenLinedefLayout{
    .size = 16,
    .index = {.before = "    (", .title = "// linedef\n//  number"},
    .fields = {{
        {.name = "fromVertex", .offset = 0, .width = 6, .title = "from\nvertex"},
        {.name = "toVertex", .offset = 2, .width = 6, .title = "to\nvertex"},
        {.name = "flags", .offset = 4, .width = 5, .title = "flags"},
        {.name = "special", .offset = 6, .size = 1, .width = 7, .title = "special"},
        {.name = "argument1", .offset = 7, .size = 1, .width = 2, .title = "1"},
        {.name = "argument2", .offset = 8, .size = 1, .width = 2, .title = "2"},
        {.name = "argument3", .offset = 9, .size = 1, .width = 2, .title = "3"},
        {.name = "argument4", .offset = 10, .size = 1, .width = 2, .title = "4"},
        {.name = "argument5", .offset = 11, .size = 1, .width = 2, .title = "arguments  \n5"},
        {.name = "rightSidedef", .offset = 12, .width = 7, .title = "right\nsidedef"},
        {.name = "leftSidedef", .offset = 14, .width = 7, .title = "left\nsidedef"},
    }},
};

}  // namespace

void dumpHexenLinedefs(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  dumpRecordTable<hexenLinedefLayout>(file, entry, Leftover::Shown);
}

wad::LayoutView hexenLinedefRowLayout() { return wad::viewOf(hexenLinedefLayout); }

}  // namespace lumpwright::map
