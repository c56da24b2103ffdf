#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "identify/rendering.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::identify {

// How many bytes of a lump's start findSignature needs at most.
inline constexpr std::size_t signatureHeadSize = 32;

// The signature rendering (PngImage ... AcsBytecode) of a lump that begins with
// `head` and is `lumpLength` bytes long; NotKnown when it begins with none. The
// two sound formats count only when their header's count fits the length.
Rendering findSignature(std::span<const std::uint8_t> head, std::uint64_t lumpLength);

// Formatter for the signature renderings: one comment line naming the format,
// with what its header says, then the hex dump of the whole lump.
void dumpSignature(wad::WadFile& file, const wad::DirEntry& entry, Rendering kind);

}  // namespace lumpwright::identify
