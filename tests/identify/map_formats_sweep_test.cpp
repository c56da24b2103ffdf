// Damaged maps of later formats under --identify: the Hexen tables, the node
// signatures, the GL nodes of both kinds, BLOCKMAP by offsets and the Boom
// tables read hostile bytes too. A WAD holding each is cut at every byte and has
// single bytes of its directory and lump starts changed; every run must end
// with one of the program's statuses and print a bounded amount of text.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/map_fixtures.hpp"
#include "support/run_guarded.hpp"
#include "support/sample_lumps.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

using identify::Selection;

using wad::DumpLevel;

constexpr std::uint64_t outputCap = 8 << 20;

Bytes text(const std::string& characters) { return Bytes(characters.begin(), characters.end()); }

Bytes laterMapsWad() {
  ByteWriter animated;
  animated.u8(1).name("BLODGR4", 9).name("BLODGR1", 9).le32(8).u8(0xff);
  ByteWriter switches;
  switches.name("SW1BRCOM", 9).name("SW2BRCOM", 9).le16(1).repeat(0, 20);
  return WadBuilder()
      .directoryFirst()
      .lump("ANIMATED", animated)
      .lump("SWITCHES", switches)
      .marker("MAP01")
      .lump("THINGS", hexenThings())
      .lump("LINEDEFS", hexenLinedefs())
      .lump("NODES", ByteWriter().raw(text("XNOD")).le32(1).le32(0).le32(0))
      .lump("BLOCKMAP", compressedBlockmap())
      .lump("BEHAVIOR", ByteWriter().raw(text(std::string("ACS\0", 4))).le32(8).le32(0))
      .marker("GL_MAP01")
      .lump("GL_VERT", ByteWriter().raw(text("gNd2")).le32(0x10000).le32(0x20000))
      .lump("GL_SEGS", sampleSegs())
      .marker("MAP02")
      .lump("THINGS", sampleThings())
      .lump("BLOCKMAP", compressedBlockmap())
      .marker("GL_MAP02")
      .lump("GL_VERT", sampleVertexes())
      .lump("GL_SEGS", ByteWriter().le16(0).le16(0x8000).le16(0).le16(0).le16(0xffff))
      .lump("GL_SSECT", sampleSsectors())
      .lump("GL_NODES", sampleNodes())
      .marker("MAP03")
      .lump("TEXTMAP", text("thing { x = 1; }\n"))
      .lump("ZNODES", ByteWriter().raw(text("ZGL3")).le32(4))
      .marker("ENDMAP")
      .build();
}

TEST(MapFormatsSweep, EveryPrefixEndsSoundly) {
  const Bytes wad = laterMapsWad();
  // Whole, the WAD reaches every one of these readers.
  const GuardedRun whole = runGuardedIdentified(wad, DumpLevel::Full, Selection::everything(), outputCap);
  for (const char* line : {"// number    id    x    y height   angle", "//  number vertex vertex flags special",
                           "// extended nodes XNOD\n", "// GL nodes gNd2\n", "// GL nodes ZGL3\n", "// GL vertex\n",
                           "// GL seg ", "// Row Column Offset List\n", "// animated ", "//  switch "}) {
    EXPECT_NE(whole.text.find(line), std::string::npos) << line;
  }
  forEachPrefix(wad, [](const Bytes& cut, const std::string& what) {
    expectSound(runGuardedIdentified(cut, DumpLevel::Full, Selection::everything(), outputCap), what);
  });
}

TEST(MapFormatsSweep, EverySingleByteChangeOfTheDirectoryAndLumpStartsEndsSoundly) {
  const Bytes wad = laterMapsWad();
  forEachByteChange(wad, headerPlaces(wad, 12, 24), std::array<std::uint8_t, 4>{0x00, 0x01, 0x80, 0xff},
                    [](const Bytes& changed, const std::string& what) {
                      expectSound(runGuardedIdentified(changed, DumpLevel::Full, Selection::everything(), outputCap),
                                  what);
                    });
}

}  // namespace
}  // namespace lumpwright::testing
