#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/errors.hpp"
#include "foundation/string.hpp"
#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::graphics {

using foundation::PatchCountMismatch;

// A PNAMES lump: a 32-bit count, then the names, 8 bytes each.
inline constexpr std::uint32_t patchNameSize = 8;

// How many names a PNAMES lump of `length` bytes has room for after its count.
constexpr std::uint64_t patchNameRoom(std::uint64_t length) { return length < 4 ? 0 : (length - 4) / patchNameSize; }

// How many names a lump that states `count` holds whole: the drawing of
// textures and identification go by these.
constexpr std::uint64_t patchNamesHeld(std::uint32_t count, std::uint64_t length) {
  return count < patchNameRoom(length) ? count : patchNameRoom(length);
}

// Whether the lump's count disagrees with the names it has room for, where the
// dump ends the program (PatchCountMismatch): a source renders it as nothing
// and carries its bytes.
bool patchNamesStopTheDump(const wad::LumpView& lump);

// The names of a PNAMES lump's bytes, as many as patchNamesHeld gives.
std::vector<foundation::String> decodePatchNames(std::span<const std::uint8_t> lump);

// The count, then the numbered names; throws PatchCountMismatch when the count
// the file holds does not fit the lump's length.
void dumpPatchNames(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                    const wad::Rendering& rendering);

// Reads that rendering back into the lump's bytes: the count of the names
// that follow, then each name NUL-padded to its field. Matched when the first
// line ends as the count's line does.
wad::LumpReading readPatchNames(std::span<const std::string_view> lines);

}  // namespace lumpwright::graphics
