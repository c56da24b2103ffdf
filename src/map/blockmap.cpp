#include "map/blockmap.hpp"

namespace lumpwright::map {

// Renders nothing yet.
void dumpBlockmap(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}

}  // namespace lumpwright::map
