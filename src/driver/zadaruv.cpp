/*
 * Writes a WAD as text through out(): a comment header, the WAD header, then the chosen directory
 * entries in order. The path overload of dumpWad makes the WadFile and hands it to the other,
 * which builds a classifier, lets it check the requested name and then walks the directory. For
 * each entry the classifier decides first whether it is wanted and then, at full level, which
 * Rendering it has; render turns that value into a call of the matching formatter. The open file
 * is shared by the classifier's context, the directory reads and the formatters, so it stays open
 * until the walk ends.
 */
#include "driver/zadaruv.hpp"

#include <memory>

#include "driver/credits.hpp"
#include "foundation/escape.hpp"
#include "foundation/output.hpp"
#include "graphics/boom_tables.hpp"
#include "graphics/palettes.hpp"
#include "graphics/patch_names.hpp"
#include "graphics/picture.hpp"
#include "graphics/texture_table.hpp"
#include "identify/signatures.hpp"
#include "map/blockmap.hpp"
#include "map/blockmap_offsets.hpp"
#include "map/gl_pvs.hpp"
#include "map/hexen_tables.hpp"
#include "map/map_tables.hpp"
#include "map/node_formats.hpp"
#include "map/reject.hpp"
#include "wad/directory.hpp"
#include "wad/raw_dumps.hpp"

namespace lumpwright::driver {

namespace {

using foundation::out;
using foundation::String;
using identify::Rendering;

void printDumpHeader(const String& path) {
  // Each literal ends the line before it and opens the next one with slashes, so programTitle,
  // authorLine and contactLine must each be a single line without a line break of their own.
  out().text("//\n// ");
  out().text(programTitle);
  out().text("\n// ");
  out().text(authorLine);
  out().text("\n// ");
  out().text(contactLine);
  out().text("\n//\n// Lumpwright of DOOM WAD file ");
  // The path stands on a comment line, so it goes out escaped: a raw line break in it would start
  // a line outside the comment.
  foundation::writeEscapedWord(path.view());
  out().text(
      "\n// Double-slashes '//' are comments to the end of the line.\n"
      "// Anything in parentheses '()' inclusive are comments.\n"
      "// Values are in hex by default.  Decimal values are numbers\n"
      "// followed by a period.\n"
      "//\n"
      "//\n");
}

}  // namespace

// Each case returns straight from the function, so one rendering runs exactly one formatter. There
// is no default label because one would silence the compiler's warning about a missing case.
void render(Rendering rendering, wad::WadFile& file, const wad::DirEntry& entry, DumpLevel level) {
  // A switch rather than a table, so that a rendering without a case draws a warning.
  switch (rendering) {
    case Rendering::NotKnown:
      return wad::dumpUnrecognised(file, entry, level);
    // Writes nothing, so the entry's own listing line is all that the dump shows for it.
    case Rendering::Nothing:
      return;
    case Rendering::Hex:
      return wad::dumpHex(file, entry, level);
    case Rendering::Characters:
    case Rendering::Text:
      return wad::dumpCharacters(file, entry, level);
    case Rendering::Palettes:
      return graphics::dumpPalettes(file, entry, level);
    case Rendering::Colormaps:
      return graphics::dumpColormaps(file, entry, level);
    case Rendering::Things:
      return map::dumpThings(file, entry, level);
    case Rendering::Linedefs:
      return map::dumpLinedefs(file, entry, level);
    case Rendering::Sidedefs:
      return map::dumpSidedefs(file, entry, level);
    case Rendering::Vertexes:
      return map::dumpVertexes(file, entry, level);
    case Rendering::Segs:
      return map::dumpSegs(file, entry, level);
    case Rendering::Ssectors:
      return map::dumpSsectors(file, entry, level);
    case Rendering::Nodes:
      return map::dumpNodes(file, entry, level);
    case Rendering::Sectors:
      return map::dumpSectors(file, entry, level);
    case Rendering::Reject:
      return map::dumpReject(file, entry, level);
    case Rendering::Blockmap:
      return map::dumpBlockmap(file, entry, level);
    case Rendering::TextureTable:
      return graphics::dumpTextureTable(file, entry, level);
    case Rendering::PatchNames:
      return graphics::dumpPatchNames(file, entry, level);
    case Rendering::Picture:
      return graphics::dumpPicture(file, entry, level);
    case Rendering::Empty:
      return wad::dumpEmpty(file, entry, level);
    case Rendering::NotAPicture:
      return graphics::dumpNotAPicture(file, entry, level);
    case Rendering::PngImage:
    case Rendering::JpegImage:
    case Rendering::MusMusic:
    case Rendering::MidiMusic:
    case Rendering::OggAudio:
    case Rendering::FlacAudio:
    case Rendering::Mp3Audio:
    case Rendering::WaveAudio:
    case Rendering::DmxSound:
    case Rendering::SpeakerSound:
    case Rendering::AcsBytecode:
    case Rendering::BmpImage:
    case Rendering::PcxImage:
    case Rendering::Fon1Font:
    case Rendering::Fon2Font:
    case Rendering::Demo:
      // These kinds share one function, so it is passed the rendering to tell them apart, and no
      // level.
      return identify::dumpSignature(file, entry, rendering);
    case Rendering::GlPvs:
      return map::dumpGlPvs(file, entry, level);
    case Rendering::ThingsWithLeftover:
      return map::dumpThingsWithLeftover(file, entry, level);
    case Rendering::LinedefsWithLeftover:
      return map::dumpLinedefsWithLeftover(file, entry, level);
    case Rendering::SidedefsWithLeftover:
      return map::dumpSidedefsWithLeftover(file, entry, level);
    case Rendering::VertexesWithLeftover:
      return map::dumpVertexesWithLeftover(file, entry, level);
    case Rendering::SegsWithLeftover:
      return map::dumpSegsWithLeftover(file, entry, level);
    case Rendering::SsectorsWithLeftover:
      return map::dumpSsectorsWithLeftover(file, entry, level);
    case Rendering::NodesWithLeftover:
      return map::dumpNodesWithLeftover(file, entry, level);
    case Rendering::SectorsWithLeftover:
      return map::dumpSectorsWithLeftover(file, entry, level);
    case Rendering::PalettesWithLeftover:
      return graphics::dumpPalettesWithLeftover(file, entry, level);
    case Rendering::ColormapsWithLeftover:
      return graphics::dumpColormapsWithLeftover(file, entry, level);
    case Rendering::HexenThings:
      return map::dumpHexenThings(file, entry, level);
    case Rendering::HexenLinedefs:
      return map::dumpHexenLinedefs(file, entry, level);
    case Rendering::NodeSignature:
      return map::dumpNodeSignature(file, entry, level);
    case Rendering::GlNodesGnd2:
      return map::dumpGlNodesGnd2(file, entry, level);
    case Rendering::GlNodesGnd3:
      return map::dumpGlNodesGnd3(file, entry, level);
    case Rendering::GlNodesGnd4:
      return map::dumpGlNodesGnd4(file, entry, level);
    case Rendering::GlNodesGnd5:
      return map::dumpGlNodesGnd5(file, entry, level);
    case Rendering::GlVertexes:
      return map::dumpGlVertexes(file, entry, level);
    case Rendering::GlSegs:
      return map::dumpGlSegs(file, entry, level);
    case Rendering::BlockmapByOffsets:
      return map::dumpBlockmapByOffsets(file, entry, level);
    case Rendering::Animated:
      return graphics::dumpAnimated(file, entry, level);
    case Rendering::Switches:
      return graphics::dumpSwitches(file, entry, level);
  }
  // Reached only when the value matches no case above; the lump is then dumped as an unrecognised
  // one.
  wad::dumpUnrecognised(file, entry, level);
}

DumpResult dumpWad(const String& path, const DumpOptions& options) {
  wad::WadFile file{path};
  return dumpWad(file, options);
}

DumpResult dumpWad(wad::WadFile& file, const DumpOptions& options) {
  std::unique_ptr<identify::Classifier> classifier;
  if (options.identify) {
    // The context is read from the file's directory, so the file has to be open before the
    // classifier can be built. The catalogue classifier below is built without the file.
    file.open();
    classifier = std::make_unique<identify::ContextClassifier>(identify::DirectoryContext::read(file));
  } else {
    classifier = std::make_unique<identify::CatalogueClassifier>();
  }
  const Selection& selection = options.selection;
  // Checked before the dump header goes out, so that an unknown name yields UnknownName and not
  // the beginnings of a dump.
  if (!selection.isEverything() && !classifier->knows(selection.name())) return DumpResult::UnknownName;

  file.open();
  printDumpHeader(file.path());

  wad::WadHeader header;
  if (!header.read(file)) {
    // After a short read the file's size is where the reads found its end.
    out().text("// the file ends inside the WAD header: ");
    // In hex, as the dump header promises, and so is the c (12) in the text after it: a file of 7
    // bytes gives "7 of c bytes read". The result is still Written, so only this line tells of the
    // cut.
    out().hex(static_cast<std::uint32_t>(file.bytesInside(0, wad::WadHeader::diskSize)), 0);
    out().text(" of c bytes read\n");
    file.close();
    return DumpResult::Written;
  }

  // A dump of selected entries leaves the WAD header out and holds just their lines.
  if (selection.isEverything()) header.print(options.level);

  for (std::uint32_t index = 0; index < header.entryCount; ++index) {
    // Only entries that the file holds whole are walked; a cut directory says so.
    wad::DirEntry entry;
    // The offset is computed in 64 bits, since 16 bytes times an index from 0x10000000 on would
    // wrap in 32. With the directory at 0x1000, entry 3 is read at 0x1030.
    if (!entry.read(file, header.directoryStart + std::uint64_t{wad::DirEntry::diskSize} * index)) {
      out().text("// the directory runs past the end of the file after ");
      // The index of the entry that failed equals the number read whole before it: failing at
      // index 10 of 12 prints "a of c entries".
      out().hex(index, 0);
      out().text(" of ");
      out().hex(header.entryCount, 0);
      out().text(" entries\n");
      break;
    }
    // Each entry read is offered to selects in directory order, but classify below sees only the
    // selected ones, and those only at full level. A classifier therefore cannot count on classify
    // to see the whole directory.
    if (!classifier->selects(selection, index, entry)) continue;
    entry.print(options.level);
    if (options.level == DumpLevel::Full) render(classifier->classify(file, entry, index), file, entry, options.level);
  }
  file.close();
  return DumpResult::Written;
}

}  // namespace lumpwright::driver
