// The directory pass of --identify: map markers by structure, namespaces and
// patch names, and the names that selection may use.

#include "identify/context.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/string.hpp"
#include "support/sample_lumps.hpp"
#include "support/wad_builder.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {
namespace {

using identify::DirectoryContext;
using identify::MapPart;
using identify::Namespace;

// A WAD written to a file, opened, and the context read from it; the context
// reads on in the file as it is asked.
struct Opened {
  // The file has to be open before the context is read from it.
  explicit Opened(const Bytes& wad) : file(foundation::String(writeTempFile(wad))) {
    file.open();
    context = DirectoryContext::read(file);
  }
  // Queries on the context name no file, as it is tied to the one given to read; the pair is
  // therefore not to be copied.
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  // Declared before the context and so destroyed after it, which keeps the file there for as long
  // as the context may read from it.
  wad::WadFile file;
  DirectoryContext context;
};

// A PNAMES lump whose count agrees with its length: four bytes, then eight for each name.
Bytes patchNames(const std::vector<std::string>& names) {
  ByteWriter writer;
  writer.le32(static_cast<std::uint32_t>(names.size()));
  for (const auto& name : names) writer.name(name);
  return writer;
}

// The marker names somemap and UDMF follow no pattern; what makes them maps is the lump that comes
// next, THINGS or TEXTMAP. README breaks off the GL group of MAP01, and GL_E1M2 stands without a
// map of its own before it.
TEST(DirectoryContext, FindsMapsByStructureWithTheirLumpsAndGlGroups) {
  const Bytes wad = WadBuilder()
                        .marker("MAP01")
                        .lump("THINGS", sampleThings())
                        .lump("LINEDEFS", {})
                        .lump("BEHAVIOR", {'A', 'C', 'S', 0})
                        .lump("SCRIPTS", {'x', '\n'})
                        .marker("GL_MAP01")
                        .lump("GL_VERT", {1})
                        .lump("GL_PVS", {2})
                        .lump("README", {'h', 'i', '\n'})
                        .marker("somemap")
                        .lump("THINGS", {})
                        .lump("NODES", {})
                        .marker("UDMF")
                        .lump("TEXTMAP", {'a', '\n'})
                        .lump("ZNODES", {})
                        .marker("ENDMAP")
                        .marker("AFTER")
                        .marker("GL_E1M2")
                        .lump("GL_VERT", {})
                        .build();
  Opened opened(wad);
  DirectoryContext& context = opened.context;
  ASSERT_EQ(context.entryCount(), 19u);

  // An empty map name stands for an entry outside any map, for which mapOf returns null.
  struct Case {
    std::uint32_t index;
    MapPart part;
    std::string map;
  };
  const std::vector<Case> exact = {
      {0, MapPart::Marker, "MAP01"},
      {1, MapPart::Lump, "MAP01"},
      {3, MapPart::Lump, "MAP01"},
      {4, MapPart::Lump, "MAP01"},
      {5, MapPart::GlMarker, "MAP01"},
      {7, MapPart::GlLump, "MAP01"},
      {8, MapPart::None, ""},
      {9, MapPart::Marker, "somemap"},
      {11, MapPart::Lump, "somemap"},
      {12, MapPart::Marker, "UDMF"},
      {13, MapPart::Lump, "UDMF"},
      {14, MapPart::Lump, "UDMF"},
      {15, MapPart::TextMapEnd, "UDMF"},
      {16, MapPart::None, ""},
      {17, MapPart::GlMarker, "E1M2"},
      {18, MapPart::GlLump, "E1M2"},
  };
  // In directory order, as the dump asks, and backwards, which walks again.
  for (const bool backwards : {false, true}) {
    // The second round asks for entries that lie before the last one answered, so the results must
    // not depend on the order of the questions.
    for (std::size_t at = 0; at < exact.size(); ++at) {
      const Case& testCase = exact[backwards ? exact.size() - 1 - at : at];
      SCOPED_TRACE(testCase.index);
      EXPECT_EQ(context.entry(testCase.index).mapPart, testCase.part);
      const identify::MapContext* map = context.mapOf(testCase.index);
      EXPECT_EQ(map == nullptr ? std::string() : std::string(map->name.view()), testCase.map);
    }
  }
  // Taken by value, so the checks below look at one fixed state of the map, whatever later queries
  // do.
  const identify::MapContext map01 = *context.mapOf(1);
  EXPECT_TRUE(map01.hasBehavior);
  EXPECT_TRUE(map01.hasGlNodes);
  EXPECT_EQ(map01.glMarker, 5u);
  // The end is one past the last entry and takes in the GL group: entries 0 to 7 belong to MAP01,
  // and 8 is README.
  EXPECT_EQ(map01.end, 8u);
  // The flag belongs to one map: the BEHAVIOR of MAP01 must not carry over to somemap, which has
  // none.
  EXPECT_FALSE(context.mapOf(10)->hasBehavior);
  EXPECT_TRUE(context.mapOf(13)->textMap);
  // ENDMAP at 15 still counts as part of the map, so the end is 16.
  EXPECT_EQ(context.mapOf(13)->end, 16u);

  // Selection by a map's name takes every entry of that map, in any case.
  EXPECT_TRUE(context.inMapNamed(7, foundation::String("map01")));
  EXPECT_TRUE(context.inMapNamed(11, foundation::String("SOMEMAP")));
  EXPECT_FALSE(context.inMapNamed(8, foundation::String("MAP01")));
}

// A patch name is recognised by the PNAMES list alone, in any case and in or out of a namespace:
// WALL1 at 11 matches wall1, and door2 at 19 matches DOOR2 although no namespace is open there.
TEST(DirectoryContext, PlacesEntriesInTheirNamespacesAndKnowsPatchNames) {
  const Bytes wad = WadBuilder()
                        .lump("PNAMES", patchNames({"wall1", "DOOR2"}))
                        .marker("SS_START")
                        .lump("TROOA1", {})
                        .marker("SS_END")
                        .marker("P_START")
                        .marker("P1_START")
                        .lump("INNER", {})
                        .marker("P1_END")
                        .lump("BETWEEN", {})
                        .marker("P_END")
                        .marker("PP_START")
                        .lump("WALL1", {})
                        .marker("PP_END")
                        .marker("FF_START")
                        .lump("FLOOR", {})
                        .marker("FF_END")
                        .marker("C_START")
                        .lump("FOGMAP", {})
                        .marker("C_END")
                        .lump("door2", {})
                        .lump("OUTSIDE", {})
                        .build();
  Opened opened(wad);
  DirectoryContext& context = opened.context;
  struct Case {
    std::uint32_t index;
    Namespace space;
    bool marker;
    bool patchName;
  };
  // The start and end markers themselves are in no namespace. Entry 8 follows P1_END but is still
  // in Patches, as the outer P_START remains open until P_END.
  const std::vector<Case> cases = {
      {0, Namespace::None, false, false},       {1, Namespace::None, true, false},
      {2, Namespace::Sprites, false, false},    {3, Namespace::None, true, false},
      {6, Namespace::Patches, false, false},    {8, Namespace::Patches, false, false},
      {11, Namespace::Patches, false, true},    {14, Namespace::Flats, false, false},
      {17, Namespace::Colormaps, false, false}, {19, Namespace::None, false, true},
      {20, Namespace::None, false, false},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.index);
    EXPECT_EQ(context.entry(testCase.index).space, testCase.space);
    EXPECT_EQ(context.entry(testCase.index).namespaceMarker, testCase.marker);
    EXPECT_EQ(context.entry(testCase.index).patchName, testCase.patchName);
  }
  EXPECT_TRUE(context.holdsName(foundation::String("OUTSIDE")));
  // This spelling is not in the directory, which has door2, so the lookup must ignore case.
  EXPECT_TRUE(context.holdsName(foundation::String("Door2")));
  EXPECT_FALSE(context.holdsName(foundation::String("MISSING")));
  // An empty name counts as not held, so it can never select anything.
  EXPECT_FALSE(context.holdsName(foundation::String("")));
}

TEST(DirectoryContext, ReadsOnlyTheEntriesTheFileHoldsWhole) {
  // Ten entries claimed, three present: the pass stops where the directory does.
  const Bytes wad =
      WadBuilder().marker("MAP01").lump("THINGS", {}).lump("PNAMES", {0xff, 0xff, 0xff, 0x7f}).entryCount(10).build();
  // The PNAMES lump claims 0x7fffffff names in four bytes, and opening the context has to cope
  // with that as well as with the overstated entry count.
  Opened opened(wad);
  DirectoryContext& context = opened.context;
  EXPECT_EQ(context.entryCount(), 3u);
  EXPECT_EQ(context.entry(0).mapPart, MapPart::Marker);
  // An index beyond the entries present gets an answer with no map part instead of a failure.
  EXPECT_EQ(context.entry(9).mapPart, MapPart::None);
}

// An end closes the innermost open namespace of its own kind, wherever it
// stands among the open ones.
TEST(DirectoryContext, AnEndClosesTheInnermostStartOfItsKind) {
  struct Case {
    std::vector<const char*> names;
    Namespace last;  // of the entry after them
  };
  // In the third case PP_START is the innermost of the patch kind, so P_END closes it and leaves
  // S_START on top; the fourth adds S_END, which uncovers the first P_START. An end with nothing
  // of its kind open, such as F_END, changes nothing. In the last case three starts and two ends
  // leave one namespace open.
  const Case cases[] = {
      {{"S_START", "P_START", "S_END"}, Namespace::Patches},
      {{"S_START", "P_START", "S_END", "P_END"}, Namespace::None},
      {{"P_START", "S_START", "PP_START", "P_END"}, Namespace::Sprites},
      {{"P_START", "S_START", "PP_START", "P_END", "S_END"}, Namespace::Patches},
      {{"F_END", "S_START", "F_END"}, Namespace::Sprites},
      {{"TX_START", "HI_START", "C_START", "TX_END", "C_END"}, Namespace::Graphics},
  };
  for (const Case& c : cases) {
    WadBuilder builder;
    for (const char* name : c.names) builder.marker(name);
    Opened opened(builder.lump("LUMP", {}).build());
    // The markers take the indexes from 0, so their number is the index of the lump added after
    // them.
    EXPECT_EQ(opened.context.entry(static_cast<std::uint32_t>(c.names.size())).space, c.last) << c.names.back();
  }
}

// The names are gathered in one pass: lumps at one position share one read,
// and lumps whose names lie on the same grid share the reads of their names.
TEST(DirectoryContext, ReadsEachPatchNameOnce) {
  ByteWriter body;
  body.le32(2047);
  for (int i = 0; i < 2047; ++i) {
    char name[9];
    std::snprintf(name, sizeof name, "W%d", i);
    body.name(i == 2046 ? "LASTONE" : name);
  }
  WadBuilder builder;
  builder.lump("PNAMES", body);
  // All these entries point into the body already stored at 12. The first 2000 share its start and
  // differ in length; the next 999 start eight bytes further on each time and end where it ends.
  // Reading each lump of the first group separately would take 16,768,000 bytes.
  for (std::uint32_t i = 0; i < 2000; ++i) builder.rawEntry("PNAMES", 12, 16380 - 8 * i);
  for (std::uint32_t i = 1; i < 1000; ++i) builder.rawEntry("PNAMES", 12 + 8 * i, 16380 - 8 * i);
  builder.marker("lastone").marker("W1000").marker("NOTONE");
  Opened opened(builder.build());
  const std::uint64_t directoryBytes = 16 * (1 + 2000 + 999 + 3);
  // The allowance is the 12-byte header, the body with a few bytes to spare, a four-byte count for
  // each of the 1000 different positions, and the directory twice. It is checked before the
  // entries are asked for, since those queries may read more.
  EXPECT_LE(opened.file.bytesRead(), 12 + 16384 + 4 * 1000 + 2 * directoryBytes);
  // The raw entries and the stored lump take the indexes 0 to 2999, so the three markers are 3000
  // to 3002. LASTONE is the very last name of the body, which shows that sharing the reads does
  // not lose its end.
  EXPECT_TRUE(opened.context.entry(3000).patchName);
  EXPECT_TRUE(opened.context.entry(3001).patchName);
  EXPECT_FALSE(opened.context.entry(3002).patchName);
}

}  // namespace
}  // namespace lumpwright::testing
