#include "driver/zadaruv.hpp"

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
using foundation::out;
using foundation::String;

// Map markers and namespace markers render nothing beyond their listing line.
void renderNothing(wad::WadFile&, const wad::DirEntry&, DumpLevel) {}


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
  // A switch rather than a table, so that a type without a case draws a warning.
  switch (type) {
    case ResourceType::Unrecognised: return wad::dumpUnrecognised;
    case ResourceType::Palettes: return graphics::dumpPalettes;
    case ResourceType::Colormaps: return graphics::dumpColormaps;
    case ResourceType::Things: return map::dumpThings;
    case ResourceType::Linedefs: return map::dumpLinedefs;
    case ResourceType::Sidedefs: return map::dumpSidedefs;
    case ResourceType::Vertexes: return map::dumpVertexes;
    case ResourceType::Segs: return map::dumpSegs;
    case ResourceType::Ssectors: return map::dumpSsectors;
    case ResourceType::Nodes: return map::dumpNodes;
    case ResourceType::Sectors: return map::dumpSectors;
    case ResourceType::Reject: return map::dumpReject;
    case ResourceType::Blockmap: return map::dumpBlockmap;
    case ResourceType::TextureLump: return graphics::dumpTextureTable;
    case ResourceType::PatchNames: return graphics::dumpPatchNames;
    case ResourceType::PictureLump: return graphics::dumpPicture;
    case ResourceType::GusInstruments: return wad::dumpCharacters;
    case ResourceType::EndScreen:
    case ResourceType::MidiInstruments:
    case ResourceType::Demo:
    case ResourceType::Music:
    case ResourceType::SpeakerSound:
    case ResourceType::Sound:
    case ResourceType::Flat: return wad::dumpHex;
    case ResourceType::MapMarker:
    case ResourceType::SpritesStart:
    case ResourceType::SpritesEnd:
    case ResourceType::PatchesStart:
    case ResourceType::PatchesEnd:
    case ResourceType::Patches1Start:
    case ResourceType::Patches1End:
    case ResourceType::Patches2Start:
    case ResourceType::Patches2End:
    case ResourceType::FlatsStart:
    case ResourceType::FlatsEnd:
    case ResourceType::Flats1Start:
    case ResourceType::Flats1End:
    case ResourceType::Flats2Start:
    case ResourceType::Flats2End: return renderNothing;
  }
  return wad::dumpUnrecognised;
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
