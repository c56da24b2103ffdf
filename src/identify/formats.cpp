/*
 * Answers, for a kind of lump, how it is described, dumped, read back from its text and stored in
 * a folder, by looking up one row of a constant table. The helpers before the table bring readers
 * of different shapes to one signature and judge whether a record lump survives the trip to text
 * and back. A compile-time check ties the row order to the numbering of the kinds, and the lookups
 * rest on it. The table itself never changes; the one thing made at run time is the heading of
 * each record layout, composed when first needed.
 */
#include "identify/formats.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "graphics/boom_tables.hpp"
#include "graphics/palettes.hpp"
#include "graphics/patch_names.hpp"
#include "graphics/picture.hpp"
#include "graphics/textures.hpp"
#include "identify/signatures.hpp"
#include "map/blockmap.hpp"
#include "map/blockmap_offsets.hpp"
#include "map/gl_pvs.hpp"
#include "map/hexen_tables.hpp"
#include "map/map_tables.hpp"
#include "map/node_formats.hpp"
#include "map/reject/reject.hpp"
#include "wad/raw_dumps.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::identify {

namespace {

using wad::RenderingKind;

// The listing line says all there is: map and namespace markers.
void renderNothing(foundation::Output&, wad::WadFile&, const wad::DirEntry&, const wad::Rendering&) {}

// A hex dump shows every byte, and its lines read back into them, also after
// the comment lines that name a lump's format.
wad::Exactness hexDumpIsExact(std::span<const std::uint8_t>) { return wad::Exactness::AsDumped; }

// A reader that needs no bound: its lump is no larger than its text.
template <wad::LumpReading (*read)(std::span<const std::string_view>)>
wad::LumpReading unbounded(std::span<const std::string_view> lines, std::uint64_t) {
  // The second argument is dropped here, which gives a one-argument reader the same signature as
  // readRecords. The reader is a template argument, so each one gets a plain function of its own
  // that a table row can point to, with nothing to capture.
  return read(lines);
}

// The rows of a record table, under the heading its layout composes.
template <wad::LayoutView (*layout)()>
wad::LumpReading readRecords(std::span<const std::string_view> lines, std::uint64_t) {
  // Each layout instantiates its own copy of this function, and so has its own static heading:
  // composed on the first call, kept for later ones and never shared between two layouts. The
  // initialisation is done once even when several threads arrive together.
  static const std::string heading = wad::composeHeading(layout());
  // The heading and the columns come from the same layout function, so the heading that is looked
  // for cannot drift from the fields that are read.
  return wad::readTable(layout(), heading, lines);
}

// A table of records reads back where every name shows all its bytes as one
// word that needs no escape: 1 to its field's size of printable bytes other
// than the blank and the backslash, NULs after them. The numbers always do,
// and so do the bytes after the last whole record, shown as hex.
template <wad::LayoutView (*layout)()>
wad::Exactness recordsExactness(std::span<const std::uint8_t> bytes) {
  // The view is fetched once and gives both the stride between records and the place of each
  // field. Its size must be above zero, or the loop below would not advance.
  const wad::LayoutView view = layout();
  // Only whole records are visited. With records of 10 bytes and a lump of 25, the starts 0 and 10
  // pass, and 20 + 10 > 25 ends the loop; the last 5 bytes are left out because they are shown as
  // hex whatever they hold.
  for (std::size_t record = 0; record + view.size <= bytes.size(); record += view.size) {
    for (const wad::Field& field : view.fields) {
      // Numeric fields cannot spoil the result, so a layout without name fields gives AsDumped for
      // any bytes.
      if (field.shown != wad::Shown::Name) continue;
      // The loop condition keeps this slice inside the lump as long as the field lies within the
      // record's size, which the layout has to guarantee.
      const std::span<const std::uint8_t> name = bytes.subspan(record + field.offset, field.size);
      // The end of the shown name is its first NUL. A name that fills its field has none, and end
      // is then the end of the field, which leaves no padding to check.
      const auto end = std::find(name.begin(), name.end(), 0);
      // Three cases lose something in the text. An empty name would leave no word in its column; a
      // byte other than NUL after the first NUL is not part of the shown name; and a blank,
      // control byte, backslash or byte above '~' does not stand as itself in one word. So in a
      // field of 8, AB and six NULs pass, while AB, NUL, C and four NULs fail on the second test.
      // One such field settles the whole lump, as the answer is given per lump and not per record.
      if (end == name.begin() || std::any_of(end, name.end(), [](std::uint8_t byte) { return byte != 0; }) ||
          std::any_of(name.begin(), end, [](std::uint8_t byte) { return byte <= ' ' || byte > '~' || byte == '\\'; }))
        return wad::Exactness::Unknown;
    }
  }
  // Reached also by an empty lump and by one shorter than a single record, since neither has a
  // name to check.
  return wad::Exactness::AsDumped;
}

// One row for each kind, in the order of the kinds.
constexpr auto table = std::to_array<Format>({
    {.kind = RenderingKind::NotKnown,
     .what = "of no known format",
     .render = wad::dumpUnrecognised,
     .exactness = hexDumpIsExact},
    {.kind = RenderingKind::Nothing, .what = "a marker", .render = renderNothing},
    {.kind = RenderingKind::Hex,
     .what = "",
     .render = wad::dumpHex,
     .flatWhereFlatsStand = true,
     .exactness = hexDumpIsExact},
    {.kind = RenderingKind::Characters,
     .what = "text",
     .render = wad::dumpCharacters,
     .compared = Comparison::Text,
     .file = {FolderForm::Copy, "texts", "txt"}},
    {.kind = RenderingKind::Palettes,
     .what = "an image",
     .render = graphics::dumpPalettes,
     .read = unbounded<graphics::readPalettes>,
     .image = ImageKind::Palettes,
     .identified = Identified::WithLeftover},
    {.kind = RenderingKind::Colormaps,
     .what = "an image",
     .render = graphics::dumpColormaps,
     .read = unbounded<graphics::readColormaps>,
     .image = ImageKind::Colormaps,
     .identified = Identified::WithLeftover},
    {.kind = RenderingKind::Things,
     .what = "a map lump",
     .render = map::dumpThings,
     .read = readRecords<map::thingRowLayout>,
     .identified = Identified::WithLeftover,
     .exactness = recordsExactness<map::thingRowLayout>},
    {.kind = RenderingKind::Linedefs,
     .what = "a map lump",
     .render = map::dumpLinedefs,
     .read = readRecords<map::linedefRowLayout>,
     .identified = Identified::WithLeftover,
     .exactness = recordsExactness<map::linedefRowLayout>},
    {.kind = RenderingKind::Sidedefs,
     .what = "a map lump",
     .render = map::dumpSidedefs,
     .read = readRecords<map::sidedefRowLayout>,
     .identified = Identified::WithLeftover,
     .exactness = recordsExactness<map::sidedefRowLayout>},
    {.kind = RenderingKind::Vertexes,
     .what = "a map lump",
     .render = map::dumpVertexes,
     .read = readRecords<map::vertexRowLayout>,
     .identified = Identified::WithLeftover,
     .exactness = recordsExactness<map::vertexRowLayout>},
    {.kind = RenderingKind::Segs,
     .what = "a map lump",
     .render = map::dumpSegs,
     .read = readRecords<map::segRowLayout>,
     .identified = Identified::WithLeftover,
     .exactness = recordsExactness<map::segRowLayout>},
    {.kind = RenderingKind::Ssectors,
     .what = "a map lump",
     .render = map::dumpSsectors,
     .read = readRecords<map::ssectorRowLayout>,
     .identified = Identified::WithLeftover,
     .exactness = recordsExactness<map::ssectorRowLayout>},
    {.kind = RenderingKind::Nodes,
     .what = "a map lump",
     .render = map::dumpNodes,
     .read = readRecords<map::nodeRowLayout>,
     .identified = Identified::WithLeftover,
     .exactness = recordsExactness<map::nodeRowLayout>},
    {.kind = RenderingKind::Sectors,
     .what = "a map lump",
     .render = map::dumpSectors,
     .read = readRecords<map::sectorRowLayout>,
     .identified = Identified::WithLeftover,
     .exactness = recordsExactness<map::sectorRowLayout>},
    {.kind = RenderingKind::Reject,
     .what = "a map lump",
     .render = map::dumpReject,
     .read = map::readReject,
     .sourceText = map::sourceTextOfReject,
     .compared = Comparison::Pairs,
     .stopsTheDump = map::rejectStopsTheDump,
     .exactness = map::rejectExactness,
     .rendersApart = true},
    {.kind = RenderingKind::Blockmap,
     .what = "a map lump",
     .render = map::dumpBlockmap,
     .identified = Identified::ByOffsets},
    {.kind = RenderingKind::TextureTable,
     .what = "a texture table",
     .render = graphics::dumpTextureTable,
     .read = unbounded<graphics::readTextureTable>,
     .compared = Comparison::NamedRows},
    {.kind = RenderingKind::PatchNames,
     .what = "a patch-name table",
     .render = graphics::dumpPatchNames,
     .read = unbounded<graphics::readPatchNames>,
     .stopsTheDump = graphics::patchNamesStopTheDump},
    {.kind = RenderingKind::Picture,
     .what = "an image",
     .render = graphics::dumpPicture,
     .read = unbounded<graphics::readPicture>,
     .image = ImageKind::Picture,
     .sourceText = graphics::sourceTextOfPicture,
     .exactness = graphics::pictureExactness,
     .file = {FolderForm::Picture, "pictures", "png"}},
    {.kind = RenderingKind::Empty, .what = "an empty lump", .render = wad::dumpEmpty},
    {.kind = RenderingKind::NotAPicture,
     .what = "an image",
     .render = graphics::dumpNotAPicture,
     .image = ImageKind::NotAPicture,
     .exactness = hexDumpIsExact},
    {.kind = RenderingKind::Text,
     .what = "text",
     .render = wad::dumpCharacters,
     .compared = Comparison::Text,
     .file = {FolderForm::Copy, "texts", "txt"}},
    {.kind = RenderingKind::PngImage,
     .what = "an image",
     .render = dumpPngImage,
     .image = ImageKind::Png,
     .exactness = hexDumpIsExact,
     .file = {FolderForm::Copy, "images", "png"}},
    {.kind = RenderingKind::JpegImage, .what = "a JPEG image", .render = dumpJpegImage, .exactness = hexDumpIsExact},
    {.kind = RenderingKind::MusMusic,
     .what = "MUS music",
     .render = dumpMusMusic,
     .exactness = hexDumpIsExact,
     .file = {FolderForm::Copy, "music", "mus"}},
    {.kind = RenderingKind::MidiMusic,
     .what = "MIDI music",
     .render = dumpMidiMusic,
     .exactness = hexDumpIsExact,
     .file = {FolderForm::Copy, "music", "mid"}},
    {.kind = RenderingKind::OggAudio,
     .what = "Ogg audio",
     .render = dumpOggAudio,
     .exactness = hexDumpIsExact,
     .file = {FolderForm::Copy, "music", "ogg"}},
    {.kind = RenderingKind::FlacAudio,
     .what = "FLAC audio",
     .render = dumpFlacAudio,
     .exactness = hexDumpIsExact,
     .file = {FolderForm::Copy, "music", "flac"}},
    {.kind = RenderingKind::Mp3Audio,
     .what = "MP3 audio",
     .render = dumpMp3Audio,
     .exactness = hexDumpIsExact,
     .file = {FolderForm::Copy, "music", "mp3"}},
    {.kind = RenderingKind::WaveAudio, .what = "RIFF WAVE audio", .render = dumpWaveAudio, .exactness = hexDumpIsExact},
    {.kind = RenderingKind::DmxSound,
     .what = "a DMX sound",
     .render = dumpDmxSound,
     .flatWhereFlatsStand = true,
     .exactness = hexDumpIsExact,
     .file = {FolderForm::Sound, "sounds", "wav"}},
    {.kind = RenderingKind::SpeakerSound,
     .what = "a PC speaker sound",
     .render = dumpSpeakerSound,
     .flatWhereFlatsStand = true,
     .exactness = hexDumpIsExact},
    {.kind = RenderingKind::AcsBytecode,
     .what = "ACS bytecode",
     .render = dumpAcsBytecode,
     .exactness = hexDumpIsExact},
    {.kind = RenderingKind::BmpImage, .what = "a BMP image", .render = dumpBmpImage, .exactness = hexDumpIsExact},
    {.kind = RenderingKind::PcxImage, .what = "a PCX image", .render = dumpPcxImage, .exactness = hexDumpIsExact},
    {.kind = RenderingKind::Fon1Font, .what = "a font", .render = dumpFon1Font, .exactness = hexDumpIsExact},
    {.kind = RenderingKind::Fon2Font, .what = "a font", .render = dumpFon2Font, .exactness = hexDumpIsExact},
    {.kind = RenderingKind::Demo, .what = "a demo", .render = dumpDemo, .exactness = hexDumpIsExact},
    {.kind = RenderingKind::GlPvs, .what = "a map lump", .render = map::dumpGlPvs, .exactness = hexDumpIsExact},
    {.kind = RenderingKind::HexenThings,
     .what = "a map lump",
     .render = map::dumpHexenThings,
     .read = readRecords<map::hexenThingRowLayout>,
     .exactness = recordsExactness<map::hexenThingRowLayout>},
    {.kind = RenderingKind::HexenLinedefs,
     .what = "a map lump",
     .render = map::dumpHexenLinedefs,
     .read = readRecords<map::hexenLinedefRowLayout>,
     .exactness = recordsExactness<map::hexenLinedefRowLayout>},
    {.kind = RenderingKind::ExtendedNodes,
     .what = "a map lump",
     .render = map::dumpNodeSignature,
     .exactness = hexDumpIsExact},
    {.kind = RenderingKind::GlNodes,
     .what = "a map lump",
     .render = map::dumpNodeSignature,
     .exactness = hexDumpIsExact},
    {.kind = RenderingKind::GlVertexes,
     .what = "a map lump",
     .render = map::dumpGlVertexes,
     .read = readRecords<map::glVertexRowLayout>,
     .exactness = recordsExactness<map::glVertexRowLayout>},
    {.kind = RenderingKind::GlSegs,
     .what = "a map lump",
     .render = map::dumpGlSegs,
     .read = readRecords<map::glSegRowLayout>,
     .exactness = recordsExactness<map::glSegRowLayout>},
    {.kind = RenderingKind::BlockmapByOffsets,
     .what = "a map lump",
     .render = map::dumpBlockmapByOffsets,
     .read = unbounded<map::readBlockmapByOffsets>,
     .exactness = map::blockmapExactness},
    {.kind = RenderingKind::Animated,
     .what = "a Boom table",
     .render = graphics::dumpAnimated,
     .read = unbounded<graphics::readAnimated>},
    {.kind = RenderingKind::Switches,
     .what = "a Boom table",
     .render = graphics::dumpSwitches,
     .read = unbounded<graphics::readSwitches>},
});

// Every kind has its row, at its own place: a kind added without one, or a
// row out of place, fails the build.
constexpr bool everyKindInPlace() {
  // The sizes are compared first because the loop sees only rows that exist. If the last kind had
  // no row, the remaining rows would still stand at their own numbers and the loop alone would
  // find nothing amiss.
  if (table.size() != wad::renderingKindCount) return false;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Comparing with the position catches swapped, repeated and skipped kinds alike. Hex is number
    // 2 and Characters number 3; were their rows exchanged, row 2 would hold kind 3 and the check
    // would fail.
    if (static_cast<std::size_t>(table[i].kind) != i) return false;
  }
  return true;
}
// This is what lets formatOf use a kind as an index without a search. When adding a kind, put its
// row at the position that matches its place in the enumeration.
static_assert(everyKindInPlace(), "every rendering kind has one row of the format table, in the order of the kinds");

}  // namespace

// The kind must be one of the enumerated values, as its number is used as the index without a
// bounds check. The reference points into the constant table, so it stays valid for the whole run
// and callers may keep it.
const Format& formatOf(wad::RenderingKind kind) { return table[static_cast<std::size_t>(kind)]; }

// The span views the table itself and copies nothing. Its order is that of the kinds, so the
// position of a row in it is also the number of its kind.
std::span<const Format> formats() { return table; }

// The kind alone does not decide the file, because bytes of one kind can also be taken as a flat;
// the image kind carries that decision and has to be passed along with it.
FolderFile folderFileOf(wad::RenderingKind kind, ImageKind image) {
  // Tested before the table, since a flat overrides the file of its kind: DmxSound with
  // ImageKind::Flat gives a png in flats, not a wav in sounds. No row of the table has the flat
  // form, so this line is its one source here.
  if (image == ImageKind::Flat) return {FolderForm::Flat, "flats", "png"};
  // For other images the row decides by kind alone. A row that sets no file, such as that of
  // Palettes or Things, hands back the default that Format gives the member, so callers have to
  // expect that value too.
  return formatOf(kind).file;
}

}  // namespace lumpwright::identify
