#pragma once

#include <span>
#include <string>
#include <string_view>

#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"

namespace lumpwright::wad {

void dumpHex(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
             const wad::Rendering& rendering);
void dumpUnrecognised(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                      const wad::Rendering& rendering);
void dumpCharacters(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                    const wad::Rendering& rendering);
// For a lump of length 0 that is no marker: "// the lump is empty".
void dumpEmpty(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
               const wad::Rendering& rendering);

// Reading the renderings back into bytes (--build).

// Whether a line of a hex dump's rendering holds no bytes: a comment, or a line
// of the notice of a format not known.
bool isHexDumpRemark(std::string_view line);
// The bytes of a hex dump's rendering: of its hex lines, past its remarks.
LumpReading readHexDump(std::span<const std::string_view> lines);
// The bytes of a text lump's rendering: its lines, each ended, with the escapes
// undone. The notice of a missing last line end takes that line end back.
std::string readCharacters(std::span<const std::string_view> lines);

}  // namespace lumpwright::wad
