#include "map/map_tables.hpp"
#include "map/node_formats.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

namespace {

// One vertex of the first version's GL_VERT: the vertexes that the GL node
// builder added to the map's own.
constexpr wad::RecordLayout<2> glVertexLayout{
    .size = 4,
    .index = {.before = "   (", .title = "// GL vertex\n// number"},
    .fields = {{
        {.name = "x", .offset = 0, .title = "x"},
        {.name = "y", .offset = 2, .title = "y"},
    }},
};

// One seg of the first version's GL_SEGS: its two vertexes (a GL vertex when
// bit 15 is set), its linedef (ffff for none), the side of it, and the seg on
// the other side of the same line (ffff for none).
constexpr wad::RecordLayout<5> glSegLayout{
    .size = 10,
    .index = {.before = "   (", .title = "// GL seg\n// number"},
    .fields = {{
        {.name = "fromVertex", .offset = 0, .width = 6, .title = "from\nvertex"},
        {.name = "toVertex", .offset = 2, .width = 6, .title = "to\nvertex"},
        {.name = "linedef", .offset = 4, .width = 7, .title = "linedef"},
        {.name = "side", .offset = 6, .title = "side"},
        {.name = "partnerSeg", .offset = 8, .width = 7, .title = "partner\nseg"},
    }},
};

}  // namespace

void dumpGlVertexes(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  dumpRecordTable<glVertexLayout>(file, entry, Leftover::Shown);
}

void dumpGlSegs(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  dumpRecordTable<glSegLayout>(file, entry, Leftover::Shown);
}

wad::LayoutView glVertexRowLayout() { return wad::viewOf(glVertexLayout); }
wad::LayoutView glSegRowLayout() { return wad::viewOf(glSegLayout); }

}  // namespace lumpwright::map
