#include "map/reject.hpp"

namespace lumpwright::map {

// Renders nothing yet.
void dumpReject(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}

}  // namespace lumpwright::map
