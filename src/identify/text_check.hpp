#pragma once

#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::identify {

// Whether the lump is text: printable ASCII or valid UTF-8, tabs, CRs and LFs
// and nothing else, with at least one line end, and all of it inside the file.
// Reads until the first byte that is not text.
bool isText(wad::WadFile& file, const wad::DirEntry& entry);

}  // namespace lumpwright::identify
