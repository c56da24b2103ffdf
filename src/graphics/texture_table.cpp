#include "graphics/texture_table.hpp"

namespace lumpwright::graphics {

// Renders nothing yet.
void dumpTextureTable(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}

}  // namespace lumpwright::graphics
