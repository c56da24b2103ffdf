#include "graphics/picture.hpp"

namespace lumpwright::graphics {

// Renders nothing yet.
void dumpPicture(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}

}  // namespace lumpwright::graphics
