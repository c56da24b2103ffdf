// The directory pass of --identify: map markers by structure, namespaces and
// patch names, and the names that selection may use.

#include "identify/context.hpp"

#include <gtest/gtest.h>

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

DirectoryContext contextOf(const Bytes& wad) {
  wad::WadFile file{foundation::String(writeTempFile(wad))};
  file.open();
  return DirectoryContext::read(file);
}

Bytes patchNames(const std::vector<std::string>& names) {
  ByteWriter writer;
  writer.le32(static_cast<std::uint32_t>(names.size()));
  for (const auto& name : names) writer.name(name);
  return writer;
}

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
  const DirectoryContext context = contextOf(wad);
  ASSERT_EQ(context.entryCount(), 19u);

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
  for (const auto& testCase : exact) {
    SCOPED_TRACE(testCase.index);
    EXPECT_EQ(context.entry(testCase.index).mapPart, testCase.part);
    const identify::MapContext* map = context.mapOf(testCase.index);
    EXPECT_EQ(map == nullptr ? std::string() : std::string(map->name.view()), testCase.map);
  }
  ASSERT_EQ(context.maps().size(), 4u);
  EXPECT_TRUE(context.maps()[0].hasBehavior);
  EXPECT_TRUE(context.maps()[0].hasGlNodes);
  EXPECT_EQ(context.maps()[0].glMarker, 5u);
  EXPECT_EQ(context.maps()[0].end, 8u);
  EXPECT_FALSE(context.maps()[1].hasBehavior);
  EXPECT_TRUE(context.maps()[2].textMap);
  EXPECT_EQ(context.maps()[2].end, 16u);

  // Selection by a map's name takes every entry of that map, in any case.
  EXPECT_TRUE(context.inMapNamed(7, foundation::String("map01")));
  EXPECT_TRUE(context.inMapNamed(11, foundation::String("SOMEMAP")));
  EXPECT_FALSE(context.inMapNamed(8, foundation::String("MAP01")));
}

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
  const DirectoryContext context = contextOf(wad);
  struct Case {
    std::uint32_t index;
    Namespace space;
    bool marker;
    bool patchName;
  };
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
  EXPECT_TRUE(context.holdsName(foundation::String("Door2")));
  EXPECT_FALSE(context.holdsName(foundation::String("MISSING")));
  EXPECT_FALSE(context.holdsName(foundation::String("")));
}

TEST(DirectoryContext, ReadsOnlyTheEntriesTheFileHoldsWhole) {
  // Ten entries claimed, three present: the pass stops where the directory does.
  const Bytes wad =
      WadBuilder().marker("MAP01").lump("THINGS", {}).lump("PNAMES", {0xff, 0xff, 0xff, 0x7f}).entryCount(10).build();
  const DirectoryContext context = contextOf(wad);
  EXPECT_EQ(context.entryCount(), 3u);
  EXPECT_EQ(context.entry(0).mapPart, MapPart::Marker);
  EXPECT_EQ(context.entry(9).mapPart, MapPart::None);
}

}  // namespace
}  // namespace lumpwright::testing
