#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "identify/classifier.hpp"
#include "support/wad_builder.hpp"
#include "wad/dump_level.hpp"
#include "wad/formatter.hpp"

namespace lumpwright::testing {

// Runs the whole dump of `wad` in this process, as the program does, and
// returns what it printed. Fails the test when the selection's name is unknown.
std::string dumpToString(const Bytes& wad, wad::DumpLevel level,
                         const identify::Selection& selection = identify::Selection::everything());

// The same with --identify.
std::string dumpIdentifiedToString(const Bytes& wad, wad::DumpLevel level,
                                   const identify::Selection& selection = identify::Selection::everything());

// Calls `formatter` on the lump named `name` holding `lump`, as the driver would,
// and returns what it printed.
std::string formatLump(wad::Formatter formatter, const Bytes& lump, std::string_view name = "LUMP",
                       const wad::Rendering& rendering = {});

// The same for an entry given raw, for lumps that run past the end of the file:
// `fileBytes` is the whole file, the entry points where it says.
std::string formatEntry(wad::Formatter formatter, const Bytes& fileBytes, std::uint32_t diskStart,
                        std::uint32_t diskLength, std::string_view name = "LUMP", const wad::Rendering& rendering = {});

// The facts of a table rendered under --identify: the bytes after its last
// whole record follow it.
inline const wad::Rendering leftoverShown = wad::Rendering().withLeftoverShown();

// Text after the 12 dump-header lines.
std::string afterDumpHeader(const std::string& dump);

}  // namespace lumpwright::testing
