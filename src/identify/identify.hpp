#pragma once

#include <cstdint>

#include "identify/catalogue_rendering.hpp"
#include "identify/context.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::identify {

// The rendering of entry `index` of the directory: from its context first (map
// structure, namespaces, patch names), then from its name in the catalogue and
// from its own bytes, of which it reads no more than the decision needs. Leaves
// the file position as it found it.
Rendering identifyEntry(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t index, DirectoryContext& context);

}  // namespace lumpwright::identify
