#pragma once

#include <span>
#include <string_view>

#include "foundation/errors.hpp"
#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"

namespace lumpwright::graphics {

using foundation::PatchCountMismatch;

// The count, then the numbered names; throws PatchCountMismatch when the count
// the file holds does not fit the lump's length.
void dumpPatchNames(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

// Reads that rendering back into the lump's bytes: the count of the names
// that follow, then each name NUL-padded to its field. Matched when the first
// line ends as the count's line does.
wad::LumpReading readPatchNames(std::span<const std::string_view> lines);

}  // namespace lumpwright::graphics
