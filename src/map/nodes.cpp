#include "map/map_tables.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

namespace {

// One node of the BSP tree: the partition line, the bounding boxes of the right
// and the left child (each high y, low y, low x, high x) and the two children.
constexpr wad::RecordLayout<14> nodeLayout{
    .size = 28,
    .index = {.before = "(", .title = "//\n//\n//node\n// num"},
    .fields = {{
        {.name = "x", .offset = 0, .title = "x"},
        {.name = "y", .offset = 2, .title = "y"},
        {.name = "dx", .offset = 4, .title = "dx"},
        {.name = "dy", .offset = 6, .title = "dy"},
        {.name = "rightHighY", .offset = 8, .title = "R\nhigh\nbnd\ny"},
        {.name = "rightLowY", .offset = 10, .title = "R\nlow\nbnd\ny"},
        {.name = "rightLowX", .offset = 12, .title = "R\nlow\nbnd\nx"},
        {.name = "rightHighX", .offset = 14, .title = "R\nhigh\nbnd\nx"},
        {.name = "leftHighY", .offset = 16, .title = "L\nhigh\nbnd\ny"},
        {.name = "leftLowY", .offset = 18, .title = "L\nlow\nbnd\ny"},
        {.name = "leftLowX", .offset = 20, .title = "L\nlow\nbnd\nx"},
        {.name = "leftHighX", .offset = 22, .title = "L\nhigh\nbnd\nx"},
        {.name = "rightChild", .offset = 24, .before = "  ", .title = "Right\nChild\nnode"},
        {.name = "leftChild", .offset = 26, .before = "  ", .title = "Left\nChild\nnode"},
    }},
};

}  // namespace

void dumpNodes(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering) {
  dumpRecordTable<nodeLayout>(file, entry, leftoverOf(rendering));
}

wad::LayoutView nodeRowLayout() { return wad::viewOf(nodeLayout); }

}  // namespace lumpwright::map
