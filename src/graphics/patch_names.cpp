#include "graphics/patch_names.hpp"

namespace lumpwright::graphics {

// Renders nothing yet.
void dumpPatchNames(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}

}  // namespace lumpwright::graphics
