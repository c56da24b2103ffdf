#include "driver/dump_wad.hpp"

#include <memory>

#include "driver/credits.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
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
#include "map/reject/reject.hpp"
#include "wad/directory.hpp"
#include "wad/raw_dumps.hpp"

namespace lumpwright::driver {

namespace {

using foundation::String;
using identify::Rendering;

}  // namespace

void noteHeaderCut(wad::WadFile& file) {
  // After a short read the file's size is where the reads found its end.
  foundation::LineWriter()
      .text(headerCutPrefix)
      .hex(static_cast<std::uint32_t>(file.bytesInside(0, wad::WadHeader::diskSize)), 0)
      .text(" of c bytes read")
      .endLine();
}

void noteDirectoryCut(std::uint32_t entriesRead, std::uint32_t entryCount) {
  foundation::LineWriter()
      .text(directoryCutPrefix)
      .hex(entriesRead, 0)
      .text(" of ")
      .hex(entryCount, 0)
      .text(" entries")
      .endLine();
}

void printDumpHeader(const String& path) {
  foundation::LineWriter line;
  line.text("//").endLine();
  line.text("// ").text(programTitle).endLine();
  line.text("// ").text(authorLine).endLine();
  line.text("// ").text(contactLine).endLine();
  line.text("//").endLine();
  line.text("// Lumpwright of DOOM WAD file ");
  foundation::writeEscapedWord(line, path.view());
  line.endLine().lines(
      "// Double-slashes '//' are comments to the end of the line.\n"
      "// Anything in parentheses '()' inclusive are comments.\n"
      "// Values are in hex by default.  Decimal values are numbers\n"
      "// followed by a period.\n"
      "//\n"
      "//\n");
}

namespace {

// The listing line says all there is: map and namespace markers.
void renderNothing(wad::WadFile&, const wad::DirEntry&, const wad::Rendering&) {}

// The format module of each kind of rendering: a switch, so that a kind without
// a case fails the build.
wad::Formatter formatterOf(wad::RenderingKind kind) {
  switch (kind) {
    case Rendering::NotKnown:
      return wad::dumpUnrecognised;
    case Rendering::Nothing:
      return renderNothing;
    case Rendering::Empty:
      return wad::dumpEmpty;
    case Rendering::Hex:
      return wad::dumpHex;
    case Rendering::Characters:
    case Rendering::Text:
      return wad::dumpCharacters;
    case Rendering::Palettes:
      return graphics::dumpPalettes;
    case Rendering::Colormaps:
      return graphics::dumpColormaps;
    case Rendering::Things:
      return map::dumpThings;
    case Rendering::Linedefs:
      return map::dumpLinedefs;
    case Rendering::Sidedefs:
      return map::dumpSidedefs;
    case Rendering::Vertexes:
      return map::dumpVertexes;
    case Rendering::Segs:
      return map::dumpSegs;
    case Rendering::Ssectors:
      return map::dumpSsectors;
    case Rendering::Nodes:
      return map::dumpNodes;
    case Rendering::Sectors:
      return map::dumpSectors;
    case Rendering::Reject:
      return map::dumpReject;
    case Rendering::Blockmap:
      return map::dumpBlockmap;
    case Rendering::BlockmapByOffsets:
      return map::dumpBlockmapByOffsets;
    case Rendering::TextureTable:
      return graphics::dumpTextureTable;
    case Rendering::PatchNames:
      return graphics::dumpPatchNames;
    case Rendering::Picture:
      return graphics::dumpPicture;
    case Rendering::NotAPicture:
      return graphics::dumpNotAPicture;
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
      return identify::dumpSignature;
    case Rendering::GlPvs:
      return map::dumpGlPvs;
    case Rendering::HexenThings:
      return map::dumpHexenThings;
    case Rendering::HexenLinedefs:
      return map::dumpHexenLinedefs;
    case Rendering::ExtendedNodes:
    case Rendering::GlNodes:
      return map::dumpNodeSignature;
    case Rendering::GlVertexes:
      return map::dumpGlVertexes;
    case Rendering::GlSegs:
      return map::dumpGlSegs;
    case Rendering::Animated:
      return graphics::dumpAnimated;
    case Rendering::Switches:
      return graphics::dumpSwitches;
  }
  return wad::dumpUnrecognised;
}

}  // namespace

void render(const Rendering& rendering, wad::WadFile& file, const wad::DirEntry& entry) {
  formatterOf(rendering.kind)(file, entry, rendering);
}

DumpResult dumpWad(const String& path, const DumpOptions& options) {
  wad::WadFile file{path};
  return dumpWad(file, options);
}

DumpResult dumpWad(wad::WadFile& file, const DumpOptions& options) {
  std::unique_ptr<identify::Classifier> classifier;
  if (options.identify) {
    file.open();
    classifier = std::make_unique<identify::ContextClassifier>(identify::DirectoryContext::read(file));
  } else {
    classifier = std::make_unique<identify::CatalogueClassifier>();
  }
  const Selection& selection = options.selection;
  if (!selection.isEverything() && !classifier->knows(selection.name())) return DumpResult::UnknownName;

  file.open();
  printDumpHeader(file.path());

  wad::WadHeader header;
  if (!header.read(file)) {
    noteHeaderCut(file);
    file.close();
    return DumpResult::Written;
  }

  if (selection.isEverything()) header.print(options.level);

  walkDirectory(file, header, [&](std::uint32_t index, std::uint64_t, const wad::DirEntry& entry) {
    if (!classifier->selects(selection, index, entry)) return;
    entry.print(options.level);
    if (options.level == DumpLevel::Full) render(classifier->classify(file, entry, index), file, entry);
  });
  file.close();
  return DumpResult::Written;
}

}  // namespace lumpwright::driver
