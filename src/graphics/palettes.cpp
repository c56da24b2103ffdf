#include "graphics/palettes.hpp"

namespace lumpwright::graphics {

// Renders nothing yet.
void dumpPalettes(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}
void dumpColormaps(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}

}  // namespace lumpwright::graphics
