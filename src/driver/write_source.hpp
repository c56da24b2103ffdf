#pragma once

#include "wad/wad_file.hpp"

namespace lumpwright::driver {

// Writes the source text of the file: its `-i full` dump, every line in order,
// with the added lines that let --build write the same bytes back. A lump whose
// rendering does not read back into its bytes keeps the rendering as a view and
// is carried as hex after it.
void writeSource(wad::WadFile& file);

}  // namespace lumpwright::driver
