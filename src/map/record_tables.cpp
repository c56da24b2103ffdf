// The record tables of a map's lumps, each stated once as a layout: DOOM's
// things, linedefs, sidedefs, vertexes, segs, subsectors, nodes and sectors,
// Hexen's things and linedefs, and the GL nodes' vertexes and segs. Each layout
// renders its lump as rows and reads the rows back.

#include "map/hexen_tables.hpp"
#include "map/map_tables.hpp"
#include "map/node_formats.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

using wad::Shown;

namespace {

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

void dumpThings(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                const wad::Rendering& rendering) {
  dumpRecordTable<thingLayout>(output, file, entry, leftoverOf(rendering));
}

wad::LayoutView thingRowLayout() { return wad::viewOf(thingLayout); }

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

void dumpLinedefs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpRecordTable<linedefLayout>(output, file, entry, leftoverOf(rendering));
}

wad::LayoutView linedefRowLayout() { return wad::viewOf(linedefLayout); }

namespace {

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

void dumpSidedefs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpRecordTable<sidedefLayout>(output, file, entry, leftoverOf(rendering));
}

wad::LayoutView sidedefRowLayout() { return wad::viewOf(sidedefLayout); }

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

void dumpVertexes(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpRecordTable<vertexLayout>(output, file, entry, leftoverOf(rendering));
}

wad::LayoutView vertexRowLayout() { return wad::viewOf(vertexLayout); }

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

void dumpSegs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
              const wad::Rendering& rendering) {
  dumpRecordTable<segLayout>(output, file, entry, leftoverOf(rendering));
}

wad::LayoutView segRowLayout() { return wad::viewOf(segLayout); }

namespace {

// One subsector: a run of consecutive segs.
constexpr wad::RecordLayout<2> ssectorLayout{
    .size = 4,
    .index = {.before = "    (", .title = "// ssector\n//  number"},
    .fields = {{
        {.name = "segCount", .offset = 0, .before = "  ", .title = "seg\ncount"},
        {.name = "firstSeg", .offset = 2, .before = "     ", .title = "starting\nseg"},
    }},
};

}  // namespace

void dumpSsectors(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpRecordTable<ssectorLayout>(output, file, entry, leftoverOf(rendering));
}

wad::LayoutView ssectorRowLayout() { return wad::viewOf(ssectorLayout); }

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

void dumpNodes(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
               const wad::Rendering& rendering) {
  dumpRecordTable<nodeLayout>(output, file, entry, leftoverOf(rendering));
}

wad::LayoutView nodeRowLayout() { return wad::viewOf(nodeLayout); }

namespace {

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

void dumpSectors(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                 const wad::Rendering& rendering) {
  dumpRecordTable<sectorLayout>(output, file, entry, leftoverOf(rendering));
}

wad::LayoutView sectorRowLayout() { return wad::viewOf(sectorLayout); }

namespace {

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

void dumpHexenThings(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                     const wad::Rendering&) {
  dumpRecordTable<hexenThingLayout>(output, file, entry, Leftover::Shown);
}

wad::LayoutView hexenThingRowLayout() { return wad::viewOf(hexenThingLayout); }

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

void dumpHexenLinedefs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                       const wad::Rendering&) {
  dumpRecordTable<hexenLinedefLayout>(output, file, entry, Leftover::Shown);
}

wad::LayoutView hexenLinedefRowLayout() { return wad::viewOf(hexenLinedefLayout); }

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

void dumpGlVertexes(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  dumpRecordTable<glVertexLayout>(output, file, entry, Leftover::Shown);
}

void dumpGlSegs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  dumpRecordTable<glSegLayout>(output, file, entry, Leftover::Shown);
}

wad::LayoutView glVertexRowLayout() { return wad::viewOf(glVertexLayout); }
wad::LayoutView glSegRowLayout() { return wad::viewOf(glSegLayout); }

}  // namespace lumpwright::map
