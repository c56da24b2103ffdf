/*
 * Writes a GL_PVS lump as a heading comment line followed by its hex dump, leaving the bits of the
 * table undecoded.
 */
#include "map/gl_pvs.hpp"

#include "foundation/line_writer.hpp"
#include "wad/raw_dumps.hpp"

namespace lumpwright::map {

void dumpGlPvs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
               const wad::Rendering& rendering) {
  foundation::writeLines(output, "// GL_PVS: the potentially visible set, one bit for each pair of GL subsectors\n");
  wad::dumpHex(output, file, entry, rendering);
}

}  // namespace lumpwright::map
