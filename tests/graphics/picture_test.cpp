#include "graphics/picture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"
#include "wad/dump_level.hpp"

namespace lumpwright::testing {
namespace {

const std::string headings = "//                left  right\n// width height offset offset\n";
const std::string columnHeading = "// Column Row Count Pixels\n";

// A picture lump: the header, the given column offsets, then `data`.
Bytes picture(int width, int height, int left, int right, const std::vector<std::uint32_t>& offsets,
              const Bytes& data) {
  ByteWriter w;
  w.le16(width).le16(height).le16(left).le16(right);
  for (const std::uint32_t offset : offsets) w.le32(offset);
  return w.raw(data);
}

// One post: row start, pixel count, a discarded byte, the pixels, a discarded byte.
ByteWriter& post(ByteWriter& w, unsigned row, const Bytes& pixels) {
  return w.u8(row).u8(static_cast<unsigned>(pixels.size())).u8(0x77).raw(pixels).u8(0x77);
}

Bytes pixelRun(unsigned first, unsigned count) {
  Bytes pixels;
  for (unsigned i = 0; i < count; ++i) pixels.push_back(static_cast<std::uint8_t>(first + i));
  return pixels;
}

// Three columns: one post, no post, two posts of which one wraps its line.
Bytes workedExample() {
  ByteWriter data;
  post(data, 0, {0x20, 0x21, 0x22}).u8(0xff);
  data.u8(0x99);  // a byte no column reads
  data.u8(0xff);
  post(data, 2, pixelRun(0x40, 0x12));
  post(data, 0x1c, {0xa0, 0xa1}).u8(0xff);
  return picture(3, 0x20, -2, 0x1d, {0x14, 0x1d, 0x1e}, data);
}

const std::string workedExampleText = headings +
                                      "       3     20   fffe     1d\n"
                                      "// offsets\n"
                                      "          14     1d     1e \n" +
                                      columnHeading +
                                      "   (   0)   0     3     20 21 22 \n"
                                      "   (   1)         0\n"
                                      "   (   2)   2    12     40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f \n"
                                      "                        50 51 \n"
                                      "           1c     2     a0 a1 \n";

TEST(Picture, RendersColumnsPostByPost) {
  EXPECT_EQ(formatLump(graphics::dumpPicture, workedExample()), workedExampleText);
}

TEST(Picture, LayoutOfOffsetsPostsAndPixels) {
  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;
  };
  ByteWriter seventeen;
  post(seventeen, 5, pixelRun(0, 17)).u8(0xff);
  ByteWriter empty;
  post(empty, 9, {}).u8(0xff);
  ByteWriter shared;
  post(shared, 1, {0xaa}).u8(0xff);
  ByteWriter chain;
  post(chain, 1, {0xaa});
  post(chain, 4, {0xbb}).u8(0xff);
  const Case cases[] = {
      {"width 0", picture(0, 0, 0, 0, {}, {}),
       headings + "       0      0      0      0\n// offsets\n      \n" + columnHeading},
      {"nine columns take two offset lines",
       picture(9, 1, 0, 0, {0x2c, 0x2c, 0x2c, 0x2c, 0x2c, 0x2c, 0x2c, 0x2c, 0x2c}, {0xff}),
       headings + "       9      1      0      0\n// offsets\n" +
           "          2c     2c     2c     2c     2c     2c     2c     2c \n          2c \n" + columnHeading +
           "   (   0)         0\n   (   1)         0\n   (   2)         0\n   (   3)         0\n"
           "   (   4)         0\n   (   5)         0\n   (   6)         0\n   (   7)         0\n"
           "   (   8)         0\n"},
      {"seventeen pixels wrap after sixteen", picture(1, 0x16, 0, 0, {0xc}, seventeen),
       headings + "       1     16      0      0\n// offsets\n           c \n" + columnHeading +
           "   (   0)   5    11      0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f \n"
           "                        10 \n"},
      {"a post without pixels", picture(1, 1, 0, 0, {0xc}, empty),
       headings + "       1      1      0      0\n// offsets\n           c \n" + columnHeading +
           "   (   0)   9     0     \n"},
      {"columns with equal offsets print the same posts", picture(2, 1, 0, 0, {0x10, 0x10}, shared),
       headings + "       2      1      0      0\n// offsets\n          10     10 \n" + columnHeading +
           "   (   0)   1     1     aa \n   (   1)   1     1     aa \n"},
      {"a column may start inside another's posts", picture(2, 1, 0, 0, {0x10, 0x15}, chain),
       headings + "       2      1      0      0\n// offsets\n          10     15 \n" + columnHeading +
           "   (   0)   1     1     aa \n            4     1     bb \n   (   1)   4     1     bb \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatLump(graphics::dumpPicture, c.lump), c.expected);
  }
}

// A cut picture rendered twice: as a lump whose length runs past the end of the
// file, where the end of the file cuts it, and as a lump inside a longer file,
// where its own end cuts it. The bytes after it there would carry the picture
// on (complete its header, offsets and posts) if they were read.
struct CutRenderings {
  std::string byFile;
  std::string byLump;
};
CutRenderings renderCut(const Bytes& lump) {
  const auto length = static_cast<std::uint32_t>(lump.size());
  const Bytes fileEnds = ByteWriter().repeat(0, 12).raw(lump);
  const Bytes lumpEnds = ByteWriter().repeat(0, 12).raw(lump).repeat(1, 0x2000);
  return {formatEntry(graphics::dumpPicture, fileEnds, 12, length + 0x100),
          formatEntry(graphics::dumpPicture, lumpEnds, 12, length)};
}

TEST(Picture, TheEndOfTheLumpOrOfTheFileEndsWhatItCuts) {
  const std::string fileNotice = "// the file ends inside this lump\n";
  const std::string lumpNotice = "// the data runs past the end of the lump\n";
  // Column 0 is whole, column 1 stops inside its second post, column 2 starts
  // beyond the end.
  ByteWriter cutPost;
  post(cutPost, 0, {0x10, 0x11}).u8(0xff);
  post(cutPost, 1, {0x12}).u8(4).u8(3).u8(0).u8(0x13);
  const Bytes cutInPixels = picture(3, 8, 0, 0, {0x14, 0x1b, 0x1000}, cutPost);
  Bytes cutInTrailingByte = picture(3, 8, 0, 0, {0x14, 0x1b, 0x1000}, cutPost);
  cutInTrailingByte.resize(cutInTrailingByte.size() - 1);
  cutInTrailingByte.insert(cutInTrailingByte.end(), {0x13, 0x14, 0x15});
  const std::string throughColumns = headings + "       3      8      0      0\n// offsets\n" +
                                     "          14     1b   1000 \n" + columnHeading +
                                     "   (   0)   0     2     10 11 \n"
                                     "   (   1)   1     1     12 \n"
                                     "   (   2)         0\n";
  // An offset of 2^32 - 8 is not taken back to the bytes before the lump.
  ByteWriter wrapping;
  post(wrapping, 3, {0x5c}).u8(0xff);
  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;  // before the notice
  };
  const Case cases[] = {
      {"inside the header", Bytes{1, 0, 2, 0, 0}, ""},
      {"inside the offsets", ByteWriter().le16(4).le16(2).le16(0).le16(0).le32(0x18).le32(0x18).u8(0),
       headings + "       4      2      0      0\n// offsets\n          18     18 \n" + columnHeading},
      {"before the first offset", ByteWriter().le16(0xffff).le16(2).le16(0).le16(0),
       headings + "    ffff      2      0      0\n// offsets\n      \n" + columnHeading},
      {"inside the pixels of a post", cutInPixels, throughColumns},
      {"at the byte after the pixels", cutInTrailingByte, throughColumns},
      {"an offset that wraps round", picture(2, 1, 0, 0, {0xfffffff8u, 0x10}, wrapping),
       headings + "       2      1      0      0\n// offsets\n      fffffff8     10 \n" + columnHeading +
           "   (   0)         0\n   (   1)   3     1     5c \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CutRenderings rendered = renderCut(c.lump);
    EXPECT_EQ(rendered.byFile, c.expected + fileNotice);
    EXPECT_EQ(rendered.byLump, c.expected + lumpNotice);
  }
}

TEST(Picture, WideHeaderInASmallFileReadsOnlyTheOffsetsThere) {
  // Width 65,535 with 100 bytes of lump: 23 offsets are there, the 24th is cut
  // by the end of the lump.
  Bytes lump = ByteWriter().le16(0xffff).le16(1).le16(0).le16(0).repeat(0, 92);
  const std::string text = formatLump(graphics::dumpPicture, lump);
  EXPECT_TRUE(startsWith(text, headings + "    ffff      1      0      0\n// offsets\n"));
  const std::size_t offsetsStart = text.find("// offsets\n");
  EXPECT_EQ(countOf(text.substr(offsetsStart, text.find(columnHeading) - offsetsStart), "0 "), 23u);
  EXPECT_TRUE(endsWith(text, "      0 \n" + columnHeading + "// the data runs past the end of the lump\n"));
}

// The facts of a picture under --identify, which passed the picture check.
const wad::Rendering checked = wad::Rendering(wad::Rendering::Picture).withSharedPostsNamed();

// Under --identify, columns may share their posts whole: a later column at an
// earlier one's offset names it. Posts shared in part fail the picture check.
TEST(CheckedPicture, AColumnAtAnEarlierOnesOffsetNamesIt) {
  ByteWriter data;
  post(data, 0, {1, 2}).u8(0xff);
  post(data, 3, {5}).u8(0xff);
  const Bytes lump = picture(4, 8, 0, 0, {24, 31, 24, 31}, data);
  const std::string plain = formatLump(graphics::dumpPicture, lump);
  const std::string shared = "   (   2) // the same posts as column 0\n   (   3) // the same posts as column 1\n";
  EXPECT_EQ(formatLump(graphics::dumpPicture, lump, "LUMP", checked),
            plain.substr(0, plain.find("   (   2)")) + shared);
  // Without the option both are shown as often as the offsets say.
  EXPECT_EQ(countOf(plain, "      1  2 \n"), 2u);
}

TEST(CheckedPicture, ColumnsThatShareTheirPostsInPartAreNoPicture) {
  const auto posts = [](std::size_t count, bool ended) {
    ByteWriter data;
    for (std::size_t i = 0; i < count; ++i) post(data, static_cast<unsigned>(2 * i), {7, 7});
    if (ended) data.u8(0xff);
    return Bytes(data);
  };
  struct Case {
    const char* name;
    Bytes lump;
    bool picture;
  };
  // The header and two offsets take 16 bytes; each post 6.
  const Case cases[] = {
      {"two columns one after the other",
       picture(2, 8, 0, 0, {16, 23}, ByteWriter().raw(posts(1, true)).raw(posts(1, true))), true},
      {"two columns at one offset", picture(2, 8, 0, 0, {16, 16}, posts(2, true)), true},
      {"a column at the second post of another", picture(2, 8, 0, 0, {16, 22}, posts(2, true)), false},
      {"a column at the end marker of another", picture(2, 8, 0, 0, {16, 22}, posts(1, true)), false},
      {"a column whose posts run into the next", picture(2, 8, 0, 0, {16, 22}, posts(2, false)), false},
      {"the last column without its end marker", picture(2, 8, 0, 0, {22, 16}, posts(2, false)), false},
      {"the last column without its end marker alone", picture(1, 8, 0, 0, {12}, posts(2, false)), true},
  };
  for (const Case& c : cases) {
    const Bytes wad = WadBuilder().marker("S_START").lump("TROOA1", c.lump).marker("S_END").build();
    const std::string dump = dumpIdentifiedToString(wad, wad::DumpLevel::Full);
    EXPECT_EQ(dump.find("// not a valid picture\n") == std::string::npos, c.picture) << c.name;
  }
}

// Columns that all point at one chain of posts print it once: the text stays
// within 32 bytes per byte of the lump, where it printed every post again for
// every column.
TEST(CheckedPicture, TheTextGrowsWithTheLumpOnly) {
  ByteWriter data;
  for (unsigned row = 0; row < 200; ++row) post(data, row, {});
  const Bytes lump = picture(4096, 200, 0, 0, std::vector<std::uint32_t>(4096, 8 + 4 * 4096), data.u8(0xff));
  const std::string text = formatLump(graphics::dumpPicture, lump, "LUMP", checked);
  EXPECT_LE(text.size(), 32 * lump.size());
  EXPECT_EQ(countOf(text, "// the same posts as column 0\n"), 4095u);
}

}  // namespace
}  // namespace lumpwright::testing

namespace lumpwright::testing {
namespace {

// An image whose column x covers the rows of `runs[x]`, each pixel indexed by
// its row and column.
graphics::IndexedImage imageOf(std::uint32_t height, const std::vector<std::vector<std::pair<int, int>>>& runs) {
  graphics::IndexedImage image(static_cast<std::uint32_t>(runs.size()), height);
  image.leftOffset = -3;
  image.topOffset = 300;
  for (std::uint32_t x = 0; x < image.width; ++x) {
    for (const auto& [first, end] : runs[x]) {
      for (int y = first; y < end; ++y) {
        image.indexes[static_cast<std::size_t>(y) * image.width + x] = static_cast<std::uint8_t>(y * 7 + x);
        image.covered[static_cast<std::size_t>(y) * image.width + x] = 1;
      }
    }
  }
  return image;
}

TEST(PictureLayout, TheLaidOutPostsDrawTheImageAgainTallOnesIncluded) {
  struct Case {
    const char* name;
    std::uint32_t height;
    std::vector<std::vector<std::pair<int, int>>> runs;
  };
  const Case cases[] = {
      {"runs and an empty column", 40, {{{0, 3}, {5, 40}}, {}, {{39, 40}}}},
      {"a run longer than a post", 300, {{{0, 300}}, {{10, 200}}}},
      {"posts below row 254", 1000, {{{0, 1}, {300, 302}, {900, 1000}}, {{999, 1000}}, {{254, 256}, {600, 601}}}},
  };
  for (const Case& c : cases) {
    const graphics::IndexedImage image = imageOf(c.height, c.runs);
    const std::string lump = graphics::encodePicture(image);
    const auto drawn =
        graphics::drawPicture(std::span(reinterpret_cast<const std::uint8_t*>(lump.data()), lump.size()));
    ASSERT_TRUE(drawn) << c.name;
    EXPECT_EQ(drawn->covered, image.covered) << c.name;
    EXPECT_EQ(drawn->indexes, image.indexes) << c.name;
    EXPECT_EQ(drawn->leftOffset, image.leftOffset) << c.name;
    EXPECT_EQ(drawn->topOffset, image.topOffset) << c.name;
  }
}

}  // namespace
}  // namespace lumpwright::testing
