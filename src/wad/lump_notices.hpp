#pragma once

#include <string_view>

#include "foundation/output.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::wad {

// For renderings bounded by the lump's length: "// the lump runs past the end of
// the file: %lx of %lx bytes read", written only when the lump does run past it.
inline constexpr std::string_view lumpPastEndPrefix = "// the lump runs past the end of the file: ";
void noteLumpPastEnd(foundation::Output& output, const LumpView& lump);

// For renderings that follow the lump's own offsets and met the end of the file.
void noteFileEndsInsideLump(foundation::Output& output);

// For renderings that follow the lump's own offsets where they led out of it.
void noteDataPastLumpEnd(foundation::Output& output);

}  // namespace lumpwright::wad
