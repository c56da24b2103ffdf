#include "map/node_formats.hpp"

#include <gtest/gtest.h>

#include <string>

#include "map/map_tables.hpp"
#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"
#include "wad/raw_dumps.hpp"

namespace lumpwright::testing {
namespace {

// A lump that begins with `signature`, then 20 more bytes, as a node builder
// writes them (vertex counts and the like).
Bytes withSignature(const std::string& signature) {
  ByteWriter w;
  w.raw(Bytes(signature.begin(), signature.end())).le32(2).le32(0).le32(0x10000).le32(0xffff0000).le32(7);
  return w;
}

// Each signature in each lump that may carry it: one comment line, then the hex
// dump of the whole lump exactly as the plain hex dump writes it.
TEST(NodeSignatures, CommentLineThenTheWholeLumpAsHex) {
  struct Case {
    const char* lump;
    const char* signature;
    const char* line;  // empty when the lump stays without a signature
  };
  const Case cases[] = {
      {"NODES", "XNOD", "// extended nodes XNOD\n"},
      {"NODES", "ZNOD", "// extended nodes ZNOD\n"},
      {"SSECTORS", "XNOD", "// extended nodes XNOD\n"},
      {"SEGS", "ZNOD", "// extended nodes ZNOD\n"},
      {"ZNODES", "ZNOD", "// extended nodes ZNOD\n"},
      {"znodes", "XNOD", "// extended nodes XNOD\n"},
      {"NODES", "XGLN", "// GL nodes XGLN\n"},
      {"SSECTORS", "XGL2", "// GL nodes XGL2\n"},
      {"SSECTORS", "XGL3", "// GL nodes XGL3\n"},
      {"ZNODES", "ZGLN", "// GL nodes ZGLN\n"},
      {"ZNODES", "ZGL2", "// GL nodes ZGL2\n"},
      {"ZNODES", "ZGL3", "// GL nodes ZGL3\n"},
      {"GL_VERT", "gNd2", "// GL nodes gNd2\n"},
      {"GL_VERT", "gNd3", "// GL nodes gNd3\n"},
      {"GL_VERT", "gNd4", "// GL nodes gNd4\n"},
      {"GL_VERT", "gNd5", "// GL nodes gNd5\n"},
      {"GL_SEGS", "gNd3", "// GL nodes gNd3\n"},
      {"GL_SSECT", "gNd3", "// GL nodes gNd3\n"},
      // Signatures are exact and belong to their lumps.
      {"NODES", "xnod", ""},
      {"NODES", "gNd2", ""},
      {"GL_VERT", "XNOD", ""},
      {"GL_VERT", "GND2", ""},
      {"SECTORS", "XNOD", ""},
  };
  for (const Case& c : cases) {
    const Bytes lump = withSignature(c.signature);
    const map::NodeSignature found = map::nodeSignatureOf(c.lump, lump);
    EXPECT_EQ(found.format == map::NodeFormat::None, std::string(c.line).empty()) << c.lump << " " << c.signature;
    if (found.format == map::NodeFormat::None) continue;
    EXPECT_EQ(found.view(), c.signature);
    // The rendering names the signature found, in the words of its format.
    const wad::Rendering rendering =
        wad::Rendering(found.format == map::NodeFormat::Extended ? wad::Rendering::ExtendedNodes
                                                                 : wad::Rendering::GlNodes)
            .withSignature(found.view());
    EXPECT_EQ(formatLump(map::dumpNodeSignature, lump, c.lump, rendering), c.line + formatLump(wad::dumpHex, lump))
        << c.lump << " " << c.signature;
  }
}

TEST(NodeSignatures, ShortLumpsHaveNone) {
  for (const Bytes& lump : {Bytes{}, Bytes{'X', 'N', 'O'}}) {
    EXPECT_EQ(map::nodeSignatureOf("NODES", lump).format, map::NodeFormat::None);
  }
}

// GL nodes of the first version as tables: GL_VERT and GL_SEGS have their own;
// GL_SSECT and GL_NODES have the layout of SSECTORS and NODES.
TEST(GlNodesVersion1, Tables) {
  EXPECT_EQ(formatLump(map::dumpGlVertexes, ByteWriter().le16(0x40).le16(-0x40).le16(0x7fff).le16(0), "GL_VERT"),
            "// GL vertex\n"
            "// number    x    y\n"
            "   (   0)   40 ffc0\n"
            "   (   1) 7fff    0\n");
  const Bytes segs =
      ByteWriter().le16(1).le16(0x8000).le16(3).le16(0).le16(0xffff).le16(0x8000).le16(2).le16(0xffff).le16(1).le16(0);
  EXPECT_EQ(formatLump(map::dumpGlSegs, segs, "GL_SEGS"),
            "// GL seg   from     to              partner\n"
            "// number vertex vertex linedef side     seg\n"
            "   (   0)      1   8000       3    0    ffff\n"
            "   (   1)   8000      2    ffff    1       0\n");
}

}  // namespace
}  // namespace lumpwright::testing
