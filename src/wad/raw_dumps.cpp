#include "wad/raw_dumps.hpp"

namespace lumpwright::wad {

// Renders nothing yet.
void dumpHex(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}
void dumpUnrecognised(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}
void dumpCharacters(wad::WadFile&, const wad::DirEntry&, driver::DumpLevel) {}

}  // namespace lumpwright::wad
