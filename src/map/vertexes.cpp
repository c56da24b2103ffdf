/*
 * Dumps a lump of 4-byte vertex records, x at offset 0 and y at offset 2, and gives out the same
 * constant layout as a view, so that a change to a column reaches both.
 */
#include "map/map_tables.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

namespace {

// One corner of the map's lines.
constexpr wad::RecordLayout<2> vertexLayout{
    .size = 4,
    .index = {.before = "   (", .title = "// vertex\n// number"},
    .fields = {{
        {.name = "x", .offset = 0, .title = "x"},
        {.name = "y", .offset = 2, .title = "y"},
    }},
};

}  // namespace

void dumpVertexes(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering) {
  dumpRecordTable<vertexLayout>(file, entry, leftoverOf(rendering));
}

wad::LayoutView vertexRowLayout() { return wad::viewOf(vertexLayout); }

}  // namespace lumpwright::map
