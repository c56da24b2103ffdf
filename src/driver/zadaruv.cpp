#include "driver/zadaruv.hpp"

#include <array>

#include "driver/credits.hpp"
#include "foundation/output.hpp"
#include "graphics/palettes.hpp"
#include "graphics/patch_names.hpp"
#include "graphics/picture.hpp"
#include "graphics/texture_table.hpp"
#include "map/blockmap.hpp"
#include "map/map_tables.hpp"
#include "map/reject.hpp"
#include "wad/directory.hpp"
#include "wad/raw_dumps.hpp"

namespace lumpwright::driver {

namespace {

using catalogue::isMapLump;
using catalogue::isMapMarker;
using catalogue::lookupResourceType;
using catalogue::resourceTypeCount;
using foundation::out;
using foundation::String;

// Map markers and namespace markers render nothing beyond their listing line.
void renderNothing(wad::WadFile&, const wad::DirEntry&, DumpLevel) {}

constexpr std::array<Formatter, resourceTypeCount> dispatchTable = {
    wad::dumpUnrecognised,       // Unrecognised
    graphics::dumpPalettes,      // Palettes
    graphics::dumpColormaps,     // Colormaps
    wad::dumpHex,                // EndScreen
    renderNothing,               // MapMarker
    map::dumpThings,             // Things
    map::dumpLinedefs,           // Linedefs
    map::dumpSidedefs,           // Sidedefs
    map::dumpVertexes,           // Vertexes
    map::dumpSegs,               // Segs
    map::dumpSsectors,           // Ssectors
    map::dumpNodes,              // Nodes
    map::dumpSectors,            // Sectors
    map::dumpReject,             // Reject
    map::dumpBlockmap,           // Blockmap
    graphics::dumpTextureTable,  // TextureLump
    graphics::dumpPatchNames,    // PatchNames
    wad::dumpHex,                // MidiInstruments
    graphics::dumpPicture,       // PictureLump
    wad::dumpHex,                // Demo
    wad::dumpCharacters,         // GusInstruments
    wad::dumpHex,                // Music
    wad::dumpHex,                // SpeakerSound
    wad::dumpHex,                // Sound
    renderNothing,               // SpritesStart
    renderNothing,               // SpritesEnd
    renderNothing,               // PatchesStart
    renderNothing,               // PatchesEnd
    renderNothing,               // Patches1Start
    renderNothing,               // Patches1End
    renderNothing,               // Patches2Start
    renderNothing,               // Patches2End
    renderNothing,               // FlatsStart
    renderNothing,               // FlatsEnd
    renderNothing,               // Flats1Start
    renderNothing,               // Flats1End
    renderNothing,               // Flats2Start
    renderNothing,               // Flats2End
    wad::dumpHex,                // Flat
};

void printDumpHeader(const String& path) {
  out().text("//\n// ");
  out().text(programTitle);
  out().text("\n// ");
  out().text(authorLine);
  out().text("\n// ");
  out().text(contactLine);
  out().text("\n//\n// Lumpwright of DOOM WAD file ");
  out().text(path.view());
  out().text(
      "\n// Double-slashes '//' are comments to the end of the line.\n"
      "// Anything in parentheses '()' inclusive are comments.\n"
      "// Values are in hex by default.  Decimal values are numbers\n"
      "// followed by a period.\n"
      "//\n"
      "//\n");
}

}  // namespace

Formatter formatterFor(ResourceType type) {
  const auto code = static_cast<std::size_t>(type);
  return code < dispatchTable.size() ? dispatchTable[code] : wad::dumpUnrecognised;
}

void dumpWad(wad::WadFile& file, DumpLevel level, const String& filter) {
  file.open();
  printDumpHeader(file.path());

  file.seek(0);
  wad::WadHeader header;
  header.read(file);
  file.seek(header.directoryStart);

  const bool isAll = filter == "all";
  if (isAll) header.print(level);

  String currentMap;
  for (std::uint32_t index = 0; index < header.entryCount; ++index) {
    // Only entries that the file holds whole are walked; a cut directory says so.
    if (file.bytesInside(file.tell(), wad::DirEntry::diskSize) < wad::DirEntry::diskSize) {
      out().text("// the directory runs past the end of the file after ");
      out().hex(index, 0);
      out().text(" of ");
      out().hex(header.entryCount, 0);
      out().text(" entries\n");
      break;
    }
    wad::DirEntry entry;
    entry.read(file);

    bool selected = entry.name == filter;
    if (isMapMarker(entry.name)) currentMap = entry.name;
    if (isMapLump(entry.name) && filter == currentMap) selected = true;
    if (!isAll && !selected) continue;

    entry.print(level);
    if (level == DumpLevel::Full) formatterFor(lookupResourceType(entry.name))(file, entry, level);
  }
  file.close();
}

}  // namespace lumpwright::driver
