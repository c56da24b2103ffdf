#pragma once

#include "foundation/progress.hpp"
#include "foundation/string.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::driver {

// What one comparison shows besides the entries.
struct DiffOptions {
  // Where the lumps and the directory lie and the gaps between them.
  bool layout = false;
  // Told each entry of NEW before it is compared.
  foundation::Progress progress;
};

// Writes how NEW differs from OLD, entry by entry, in NEW's order with the
// entries that OLD alone holds where they stood in it; returns whether they
// differ. The lumps are compared by their bytes and shown by the renderings
// that identification gives them; a map lump is named after its map, and the
// entries of one name are matched in the order they come. Two files of the
// same entries, names and bytes in the same order write nothing but the
// notices of a file cut short, whatever their layout, unless
// `options.layout` asks for it. Memory holds the two directories and one
// pair of lumps and their renderings at a time, never a whole file.
//
// Throws the errors of foundation/errors.hpp and std::bad_alloc, for main to
// report.
bool diffWads(wad::WadFile& before, wad::WadFile& after, const DiffOptions& options);

// The same on the files at two paths, both opened before anything is written.
bool diffWads(const foundation::String& before, const foundation::String& after, const DiffOptions& options);

}  // namespace lumpwright::driver
