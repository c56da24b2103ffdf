#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/string.hpp"
#include "identify/catalogue_rendering.hpp"
#include "identify/classifier.hpp"
#include "wad/directory.hpp"
#include "wad/dump_level.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::driver {

using identify::Selection;
using wad::DumpLevel;

// What one dump shows.
struct DumpOptions {
  DumpLevel level = DumpLevel::Brief;
  Selection selection = Selection::everything();
  // Identify every entry by its context and content (--identify) instead of by
  // its name alone.
  bool identify = false;
};

// The twelve comment lines that begin every dump, naming the file.
void printDumpHeader(foundation::Output& output, const foundation::String& path);

// The lines of a dump whose file ends inside the WAD header or the directory;
// the builder reads them as boundaries.
inline constexpr std::string_view headerCutPrefix = "// the file ends inside the WAD header: ";
inline constexpr std::string_view directoryCutPrefix = "// the directory runs past the end of the file after ";
void noteHeaderCut(foundation::Output& output, wad::WadFile& file);
void noteDirectoryCut(foundation::Output& output, std::uint32_t entriesRead, std::uint32_t entryCount);

// Calls `visit(index, position, entry)` for each entry of the directory that
// the file holds whole; a cut directory ends the walk and says so.
template <typename Visit>
void walkDirectory(foundation::Output& output, wad::WadFile& file, const wad::WadHeader& header, Visit visit) {
  const std::uint32_t visited = wad::forEachEntry(file, header, visit);
  if (visited < header.entryCount) noteDirectoryCut(output, visited, header.entryCount);
}

// Renders one selected entry at the full level with the format module its
// rendering's kind names, as its facts ask.
void render(foundation::Output& output, const identify::Rendering& rendering, wad::WadFile& file,
            const wad::DirEntry& entry);

// Opens the file, writes the dump header and walks the directory: the entries
// the selection takes, at the options' level; full level renders what it
// lists. A name to select by is judged first: by default before the file is
// opened, with identification after it is opened and its context read, as the
// name may then be any the file holds; one that nothing can select throws
// foundation::UnknownSelection before anything is written.
//
// Throws the errors of foundation/errors.hpp and std::bad_alloc, for main to
// report.
void dumpWad(const foundation::String& path, const DumpOptions& options);

// The same on a file the caller made, opened here unless it is open already;
// tests cut the file between the two.
void dumpWad(wad::WadFile& file, const DumpOptions& options);

}  // namespace lumpwright::driver
