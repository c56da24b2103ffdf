/*
 * Dumps a lump of 4-byte subsector records, each a seg count at offset 0 and the first seg's
 * number at 2, and gives out the same layout as a view, so that both change together.
 */
#include "map/map_tables.hpp"
#include "map/record_table.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::map {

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

void dumpSsectors(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering) {
  dumpRecordTable<ssectorLayout>(file, entry, leftoverOf(rendering));
}

wad::LayoutView ssectorRowLayout() { return wad::viewOf(ssectorLayout); }

}  // namespace lumpwright::map
