// Maps beyond the first game's format under --identify: a map selected by its
// marker prints every lump with the rendering its format calls for.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "foundation/output.hpp"
#include "graphics/boom_tables.hpp"
#include "graphics/palettes.hpp"
#include "map/blockmap.hpp"
#include "map/blockmap_offsets.hpp"
#include "map/hexen_tables.hpp"
#include "map/map_tables.hpp"
#include "map/node_formats.hpp"
#include "support/map_fixtures.hpp"
#include "support/run_binary.hpp"
#include "support/run_dump.hpp"
#include "support/sample_lumps.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"
#include "wad/raw_dumps.hpp"

namespace lumpwright::testing {
namespace {

using identify::Selection;

using Sections = std::vector<std::pair<std::string, std::string>>;

// The entries of a dump in order: each listed name with the text that follows
// its listing line up to the next one.
Sections sectionsOf(const std::string& dump) {
  // Lines that come before the first listing line belong to no entry and are dropped. Names repeat
  // in the result as often as they are listed, which is why it is a vector of pairs and not a map.
  Sections sections;
  for (const std::string& line : linesOf(afterDumpHeader(dump))) {
    // A listing line is a name padded to 12 characters followed by the 15 characters compared
    // here. The size test comes first because compare throws when its start position lies beyond
    // the end of the string, as it would for an empty line.
    if (line.size() > 12 && line.compare(12, 15, " (disk start = ") == 0) {
      std::string name = line.substr(0, 12);
      // Strips the padding, so "THINGS" plus six blanks becomes "THINGS". A name of blanks alone
      // becomes empty, because npos + 1 wraps to 0.
      name.erase(name.find_last_not_of(' ') + 1);
      sections.emplace_back(name, "");
    } else if (!sections.empty()) {
      // Puts back the line end that splitting took away, so that a section can be compared byte
      // for byte with a formatter's output.
      sections.back().second += line + "\n";
    }
  }
  return sections;
}

// Keeps order and duplicates, so comparing the result with an expected list also catches a lump
// that is extra, missing or out of place.
std::vector<std::string> namesOf(const Sections& sections) {
  std::vector<std::string> names;
  for (const auto& section : sections) names.push_back(section.first);
  return names;
}

// Returns the text of the first section with that name; later ones of the same name are not looked
// at. A name that is not listed is reported as a non-fatal failure and the test goes on. Without
// that report, a check that a marker renders "" would also pass when the marker is absent.
std::string renderingOf(const Sections& sections, const std::string& name) {
  for (const auto& section : sections) {
    if (section.first == name) return section.second;
  }
  ADD_FAILURE() << name << " is not listed";
  return {};
}

// Takes the characters without a terminating zero, so a signature made here is exactly as long as
// it looks.
Bytes text(std::string_view characters) { return Bytes(characters.begin(), characters.end()); }

TEST(IdentifyMaps, AHexenMapSelectedByItsMarker) {
  const Sections map01 =
      sectionsOf(dumpIdentifiedToString(hexenMapWad(), wad::DumpLevel::Full, Selection::named("MAP01")));
  // The marker comes first and then its lumps in directory order, ending with BEHAVIOR.
  const std::vector<std::string> expected = {"MAP01",    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                             "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP", "BEHAVIOR"};
  EXPECT_EQ(namesOf(map01), expected);
  EXPECT_EQ(renderingOf(map01, "MAP01"), "");
  EXPECT_EQ(renderingOf(map01, "THINGS"), formatLump(map::dumpHexenThings, hexenThings()));
  // A row spelled out in full. The comparison above has the same formatter on both sides, so a
  // change in that formatter's layout would go unnoticed there.
  EXPECT_NE(renderingOf(map01, "THINGS").find("   (   0)     0   80   80      0     90.    1     7"),
            std::string::npos);
  EXPECT_EQ(renderingOf(map01, "LINEDEFS"), formatLump(map::dumpHexenLinedefs, hexenLinedefs()));
  EXPECT_EQ(renderingOf(map01, "BLOCKMAP"), formatLump(map::dumpBlockmapByOffsets, compressedBlockmap()));
  // For these two lumps only the start is checked: enough to tell which rendering was chosen, not
  // what its rows hold.
  EXPECT_TRUE(startsWith(renderingOf(map01, "SIDEDEFS"), "// sidedef      x      y    upper    lower     full\n"));
  EXPECT_TRUE(startsWith(renderingOf(map01, "BEHAVIOR"), "// ACS bytecode"));

  // Without the option the same map gets the DOOM tables, as it always did.
  const Sections plain = sectionsOf(dumpToString(hexenMapWad(), wad::DumpLevel::Full));
  // The very same bytes as above, now expected from the DOOM formatters: the choice depends on the
  // option, not on the lump.
  EXPECT_EQ(renderingOf(plain, "THINGS"), formatLump(map::dumpThings, hexenThings()));
  EXPECT_EQ(renderingOf(plain, "LINEDEFS"), formatLump(map::dumpLinedefs, hexenLinedefs()));
}

TEST(IdentifyMaps, AUdmfMapSelectedByItsMarker) {
  // The text must end with a newline. TEXTMAP is expected to come out unchanged, and sectionsOf
  // ends each line with one, so a text without it would not compare equal.
  const Bytes textMap = text("namespace = \"zdoom\";\nthing { x = 128.0; y = 128.0; type = 1; }\n");
  // Only the four signature bytes matter here; the 40 bytes after them are filler that is expected
  // back as a hex dump.
  const Bytes nodes = ByteWriter().raw(text("ZNOD")).raw(Bytes(40, 0x9c));
  // DEHACKED stands after ENDMAP to show where the selection stops: it is in the WAD but must not
  // appear among the expected names.
  const Bytes wad = WadBuilder()
                        .marker("MAP01")
                        .lump("TEXTMAP", textMap)
                        .lump("ZNODES", nodes)
                        .lump("BLOCKMAP", compressedBlockmap())
                        .lump("ENDMAP", {})
                        .lump("DEHACKED", text("Patch\n"))
                        .build();
  const Sections map01 = sectionsOf(dumpIdentifiedToString(wad, wad::DumpLevel::Full, Selection::named("MAP01")));
  const std::vector<std::string> expected = {"MAP01", "TEXTMAP", "ZNODES", "BLOCKMAP", "ENDMAP"};
  EXPECT_EQ(namesOf(map01), expected);
  EXPECT_EQ(renderingOf(map01, "TEXTMAP"), std::string(textMap.begin(), textMap.end()));
  EXPECT_EQ(renderingOf(map01, "ZNODES"), "// extended nodes ZNOD\n" + formatLump(wad::dumpHex, nodes));
  EXPECT_EQ(renderingOf(map01, "BLOCKMAP"), formatLump(map::dumpBlockmapByOffsets, compressedBlockmap()));
  EXPECT_EQ(renderingOf(map01, "ENDMAP"), "");
}

// A DOOM map with GL nodes after it, of the first version and with each later
// version's signature in GL_VERT, and extended nodes in NODES.
TEST(IdentifyMaps, GlNodesOfEveryVersionAndExtendedNodes) {
  // Five 16-bit values make one 10-byte record, and the single byte 0x5a is left over. That byte
  // is what the check on the end of GL_SEGS looks for, at offset a (10) and shown as the letter Z.
  const Bytes glSegs = ByteWriter().le16(0).le16(0x8000).le16(0).le16(0).le16(0xffff).u8(0x5a);
  const Bytes glSsect = ByteWriter().le16(1).le16(0);
  const Bytes glNodes = sampleNodes();
  const Bytes glPvs = {0x01};
  // Builds the same directory each time and varies only the four lumps that can carry a signature
  // in these cases. GL_NODES and GL_PVS are captured by reference and stay the same throughout.
  auto wadWith = [&](const Bytes& nodes, const Bytes& glVert, const Bytes& segs, const Bytes& ssect) {
    return WadBuilder()
        .marker("MAP01")
        .lump("THINGS", sampleThings())
        .lump("VERTEXES", sampleVertexes())
        .lump("NODES", nodes)
        .marker("GL_MAP01")
        .lump("GL_VERT", glVert)
        .lump("GL_SEGS", segs)
        .lump("GL_SSECT", ssect)
        .lump("GL_NODES", glNodes)
        .lump("GL_PVS", glPvs)
        .build();
  };
  // In the order wadWith adds them, so one list serves every version. Selecting MAP01 has to bring
  // along the second marker, GL_MAP01, and its five lumps.
  const std::vector<std::string> names = {"MAP01",   "THINGS",  "VERTEXES", "NODES",    "GL_MAP01",
                                          "GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS"};

  // The first version: tables, with what is left after the last whole record.
  const Bytes glVert = ByteWriter().le16(0x40).le16(-0x40);
  const Sections v1 = sectionsOf(dumpIdentifiedToString(wadWith(sampleNodes(), glVert, glSegs, glSsect),
                                                        wad::DumpLevel::Full, Selection::named("MAP01")));
  EXPECT_EQ(namesOf(v1), names);
  EXPECT_EQ(renderingOf(v1, "NODES"), formatLump(map::dumpNodes, sampleNodes()));
  EXPECT_EQ(renderingOf(v1, "GL_MAP01"), "");
  EXPECT_EQ(renderingOf(v1, "GL_VERT"), formatLump(map::dumpGlVertexes, glVert));
  EXPECT_EQ(renderingOf(v1, "GL_SEGS"), formatLump(map::dumpGlSegs, glSegs));
  EXPECT_TRUE(endsWith(renderingOf(v1, "GL_SEGS"), "// 1 bytes after the last whole record\n       a: 5a     Z\n"));
  EXPECT_EQ(renderingOf(v1, "GL_SSECT"), formatLump(map::dumpSsectors, glSsect));
  EXPECT_EQ(renderingOf(v1, "GL_NODES"), formatLump(map::dumpNodes, glNodes));
  EXPECT_TRUE(startsWith(renderingOf(v1, "GL_PVS"), "// GL_PVS"));

  // Later versions: the signature line and the hex dump for every GL lump.
  const Bytes extended = ByteWriter().raw(text("XNOD")).le32(0).le32(0);
  for (const char* signature : {"gNd2", "gNd3", "gNd4", "gNd5"}) {
    SCOPED_TRACE(signature);
    // The same vertex as in the first version, now in 16.16 fixed point after the signature:
    // 0x400000 / 65536 is 64, and 0xffc00000 is -64.
    const Bytes signedVert = ByteWriter().raw(text(signature)).le32(0x400000).le32(0xffc00000);
    // The word is in lower case here, so the loop also checks that a marker is selected whatever
    // the case. The other GL lumps are passed without signatures, so their lines can only take the
    // version from GL_VERT.
    const Sections later = sectionsOf(dumpIdentifiedToString(wadWith(extended, signedVert, glSegs, glSsect),
                                                             wad::DumpLevel::Full, Selection::named("map01")));
    EXPECT_EQ(namesOf(later), names);
    const std::string line = std::string("// GL nodes ") + signature + "\n";
    EXPECT_EQ(renderingOf(later, "NODES"), "// extended nodes XNOD\n" + formatLump(wad::dumpHex, extended));
    EXPECT_EQ(renderingOf(later, "GL_VERT"), line + formatLump(wad::dumpHex, signedVert));
    EXPECT_EQ(renderingOf(later, "GL_SEGS"), line + formatLump(wad::dumpHex, glSegs));
    EXPECT_EQ(renderingOf(later, "GL_SSECT"), line + formatLump(wad::dumpHex, glSsect));
    EXPECT_EQ(renderingOf(later, "GL_NODES"), line + formatLump(wad::dumpHex, glNodes));
  }

  // Version 3 as glbsp writes it: gNd2 in GL_VERT, gNd3 at the start of
  // GL_SEGS and GL_SSECT, which each line names; GL_NODES has none of its own.
  const Bytes v3Vert = ByteWriter().raw(text("gNd2")).le32(0x400000).le32(0xffc00000);
  const Bytes v3Segs = ByteWriter().raw(text("gNd3")).le32(0).le32(0x80000000).le16(0).le16(0).le32(0xffffffff);
  const Bytes v3Ssect = ByteWriter().raw(text("gNd3")).le32(1).le32(0);
  const Sections v3 = sectionsOf(dumpIdentifiedToString(wadWith(extended, v3Vert, v3Segs, v3Ssect),
                                                        wad::DumpLevel::Full, Selection::named("MAP01")));
  // A lump's own signature wins over the one in GL_VERT; a lump without one, such as GL_NODES,
  // falls back to GL_VERT's.
  EXPECT_EQ(renderingOf(v3, "GL_VERT"), "// GL nodes gNd2\n" + formatLump(wad::dumpHex, v3Vert));
  EXPECT_EQ(renderingOf(v3, "GL_SEGS"), "// GL nodes gNd3\n" + formatLump(wad::dumpHex, v3Segs));
  EXPECT_EQ(renderingOf(v3, "GL_SSECT"), "// GL nodes gNd3\n" + formatLump(wad::dumpHex, v3Ssect));
  EXPECT_EQ(renderingOf(v3, "GL_NODES"), "// GL nodes gNd2\n" + formatLump(wad::dumpHex, glNodes));
}

TEST(IdentifyMaps, BoomTablesPalettesAndTablesOutsideMapsShowWhatIsLeft) {
  ByteWriter animated;
  // One record of 23 bytes (a type byte, two 9-byte names and a 32-bit speed), then the 0xff that
  // ends the table.
  animated.u8(1).name("BLODGR4", 9).name("BLODGR1", 9).le32(8).u8(0xff);
  ByteWriter switches;
  // One record of 20 bytes (two 9-byte names and a 16-bit value), then a record of zeros that ends
  // the table.
  switches.name("SW1BRCOM", 9).name("SW2BRCOM", 9).le16(1).repeat(0, 20);
  // One byte too many here and in THINGS below, so that both tables have something left after
  // their last whole record.
  const Bytes palette = ByteWriter().raw(samplePalette()).u8(0x77);
  const Bytes things = ByteWriter().raw(sampleThings()).u8(0x66);
  // THINGS first: whatever came directly before it would be a map marker.
  const Bytes wad = WadBuilder()
                        .lump("THINGS", things)
                        .lump("PLAYPAL", palette)
                        .lump("ANIMATED", animated)
                        .lump("SWITCHES", switches)
                        .build();
  const Sections identified = sectionsOf(dumpIdentifiedToString(wad, wad::DumpLevel::Full));
  EXPECT_EQ(renderingOf(identified, "PLAYPAL"), formatLump(graphics::dumpPalettes, palette, "LUMP", leftoverShown));
  // Makes sure the leftover really is printed; the equality above would also hold if both sides
  // left it out. The same goes for THINGS below.
  EXPECT_NE(renderingOf(identified, "PLAYPAL").find("// 1 bytes after the last whole record\n"), std::string::npos);
  EXPECT_EQ(renderingOf(identified, "ANIMATED"), formatLump(graphics::dumpAnimated, animated));
  EXPECT_EQ(renderingOf(identified, "SWITCHES"), formatLump(graphics::dumpSwitches, switches));
  EXPECT_EQ(renderingOf(identified, "THINGS"), formatLump(map::dumpThings, things, "LUMP", leftoverShown));
  EXPECT_NE(renderingOf(identified, "THINGS").find("// 1 bytes after the last whole record\n"), std::string::npos);

  const Sections plain = sectionsOf(dumpToString(wad, wad::DumpLevel::Full));
  // Without the option the leftover byte goes unmentioned, and ANIMATED is not recognised as a
  // table at all.
  EXPECT_EQ(renderingOf(plain, "PLAYPAL"), formatLump(graphics::dumpPalettes, palette));
  EXPECT_EQ(renderingOf(plain, "ANIMATED"), formatLump(wad::dumpUnrecognised, animated, "ANIMATED"));
  EXPECT_EQ(renderingOf(plain, "THINGS"), formatLump(map::dumpThings, things));
}

// The real freedoom maps, through the program: each BLOCKMAP of the selected map
// is the rendering by offsets, which never shows bytes of another lump.
TEST(IdentifyMaps, FreedoomBlockmapsAreReadByTheirOffsets) {
  const auto wads = installedFreedoomWads();
  if (wads.empty()) GTEST_SKIP() << "no freedoom WAD installed";
  const std::string& path = wads.front();
  // The word has to name a map the WAD holds: the first freedoom WAD numbers its maps by episode,
  // the other by MAPxx.
  const std::string word = path.find("freedoom1") != std::string::npos ? "e1m1" : "map01";
  const RunResult run = runLumpwright({"-i", path, word});
  ASSERT_EQ(run.status, 0);
  const Sections sections = sectionsOf(run.out);
  const std::string blockmap = renderingOf(sections, "BLOCKMAP");
  EXPECT_EQ(blockmap.find("runs past"), std::string::npos);

  // The same lump through the formatter, found in the directory by hand.
  std::ifstream stream(path, std::ios::binary);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function instead of a variable.
  const Bytes bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // Searches the raw output, since sectionsOf drops the listing lines that hold the position. The
  // text searched for is 27 characters long, so the first hex digit of the start is at at + 27;
  // stoul stops at the comma after it.
  const std::size_t at = run.out.find("BLOCKMAP     (disk start = ");
  ASSERT_NE(at, std::string::npos);
  const std::uint32_t start = static_cast<std::uint32_t>(std::stoul(run.out.substr(at + 27), nullptr, 16));
  // The search starts at the BLOCKMAP line, so it finds that entry's length and not an earlier
  // one's. The 14 skips the label itself.
  const std::size_t lengthAt = run.out.find("disk length = ", at) + 14;
  const std::uint32_t length = static_cast<std::uint32_t>(std::stoul(run.out.substr(lengthAt), nullptr, 16));
  // BLOCKMAP is the map's last lump: the empty line that ends the output follows.
  EXPECT_EQ(blockmap, formatEntry(map::dumpBlockmapByOffsets, bytes, start, length, "BLOCKMAP") + "\n");
  EXPECT_NE(blockmap, formatEntry(map::dumpBlockmap, bytes, start, length, "BLOCKMAP"));
  // The lump holds whole records only, so no line about leftover bytes may appear.
  EXPECT_EQ(renderingOf(sections, "THINGS").find("bytes after"), std::string::npos);
}

}  // namespace
}  // namespace lumpwright::testing
