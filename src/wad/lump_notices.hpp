#pragma once

#include <cstdint>

#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::wad {

// How many bytes of the entry's lump the file holds.
inline std::uint64_t lumpBytesInside(const WadFile& file, const DirEntry& entry) {
  return file.bytesInside(entry.diskStart, entry.diskLength);
}

// For formatters bounded by the lump's length: "// the lump runs past the end of
// the file: %lx of %lx bytes read", written only when the lump does run past it.
void noteLumpPastEnd(const WadFile& file, const DirEntry& entry);

// For formatters that follow the lump's own offsets and met the end of the file.
void noteFileEndsInsideLump();

// For formatters that follow the lump's own offsets where they led out of it.
void noteDataPastLumpEnd();

}  // namespace lumpwright::wad
