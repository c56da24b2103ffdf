/*
 * Checks the text that dumpTextureTable renders for a lump made of a count, that many 32-bit
 * offsets, and the entries with their patch descriptors. The builders write such a table field by
 * field, and the expected text is joined from matching pieces. formatLump renders a table as a
 * whole lump, while formatEntry places it in a longer file with a chosen start and length, which
 * lets a test tell the end of the file from the end of the lump.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/textures.hpp"
#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

const std::string entryHeadings =
    "//                                     num |      x      y  PNAME\n"
    "//  name foo foo width height foo foo Desc | offset offset number foo foo\n";
const std::string notice = "// the file ends inside this lump\n";

// Writes the 22 bytes an entry has before its descriptors: an 8-byte name and seven 16-bit fields.
// The caller must then add as many descriptors, of ten bytes each, as it announced here.
ByteWriter& entry(ByteWriter& w, const char* name, int width, int height, int descriptors) {
  return w.name(name).le16(0).le16(0).le16(width).le16(height).le16(0).le16(0).le16(descriptors);
}

ByteWriter& descriptor(ByteWriter& w, int x, int y, int patch) { return w.le16(x).le16(y).le16(patch).le16(1).le16(0); }

// WALL1 with two patches and DOORTRAK with one.
ByteWriter twoEntries(std::uint32_t firstOffset, std::uint32_t secondOffset) {
  ByteWriter w;
  // The offsets are written as given and do not move the entries. The true ones are 0xc, after the
  // count and two offsets (4 + 8), and 0x36, since the first entry takes 22 + 2 * 10 = 42 bytes.
  w.le32(2).le32(firstOffset).le32(secondOffset);
  entry(w, "WALL1", 0x40, 0x80, 2);
  descriptor(w, 0, 0, 0x10);
  // The y of -8 is stored in 16 bits and printed unsigned, as fff8.
  descriptor(w, 0x20, -8, 0x11);
  entry(w, "DOORTRAK", 8, 0x80, 1);
  descriptor(w, 0, 0, 0x12);
  return w;
}

const std::string twoEntriesBody = entryHeadings +
                                   "   WALL1   0   0    40     80   0   0    2\n"
                                   "                                                  0      0     10   1   0\n"
                                   "                                                 20   fff8     11   1   0\n" +
                                   entryHeadings +
                                   "DOORTRAK   0   0     8     80   0   0    1\n"
                                   "                                                  0      0     12   1   0\n";

TEST(TextureTable, RendersEntriesWithTheirPatches) {
  EXPECT_EQ(formatLump(graphics::dumpTextureTable, twoEntries(0xc, 0x36)),
            "// 2 texture entries\n// offsets\n         c   36 \n" + twoEntriesBody);
}

TEST(TextureTable, EntriesFollowOneAnotherWhateverTheOffsetsSay) {
  EXPECT_EQ(formatLump(graphics::dumpTextureTable, twoEntries(0x36, 0xdead)),
            "// 2 texture entries\n// offsets\n        36 dead \n" + twoEntriesBody);
}

TEST(TextureTable, CountsAndOffsetLines) {
  ByteWriter nine;
  nine.le32(9);
  // These offsets are true: the count and nine offsets end at 4 + 36 = 0x28, and an entry without
  // descriptors takes 0x16 bytes, so the last is 0x28 + 8 * 0x16 = 0xd8.
  for (std::uint32_t i = 0; i < 9; ++i) nine.le32(0x28 + 0x16 * i);
  for (int i = 0; i < 9; ++i) entry(nine, "T", 1, 2, 0);
  std::string nineText =
      "// 9 texture entries\n// offsets\n"
      "        28   3e   54   6a   80   96   ac   c2 \n"
      "        d8 \n";
  for (int i = 0; i < 9; ++i) nineText += entryHeadings + "       T   0   0     1      2   0   0    0\n";

  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;
  };
  // The count is read as signed, and a negative one yields no offsets and no entries even where
  // another word follows it.
  const Case cases[] = {
      {"no entries", ByteWriter().le32(0), "// 0 texture entries\n// offsets\n      \n"},
      {"nine entries take two offset lines", nine, nineText},
      {"a negative count", ByteWriter().le32(0xffffffffu).le32(0xc), "// -1 texture entries\n// offsets\n      \n"},
      {"the lowest count", ByteWriter().le32(0x80000000u), "// -2147483648 texture entries\n// offsets\n      \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatLump(graphics::dumpTextureTable, c.lump), c.expected);
  }
}

// Each cut of the table is rendered twice: as a lump whose length runs past the
// end of the file, which cuts it, and as a lump inside a longer file whose next
// bytes would complete the table if they were read, which its own end cuts.
TEST(TextureTable, TheEndOfTheLumpOrOfTheFileEndsWhatItCuts) {
  const Bytes whole = twoEntries(0xc, 0x36);
  const std::string countAndOffsets = "// 2 texture entries\n// offsets\n         c   36 \n";
  const std::string firstEntry = entryHeadings + "   WALL1   0   0    40     80   0   0    2\n";
  const std::string firstPatch = "                                                  0      0     10   1   0\n";
  const std::string secondPatch = "                                                 20   fff8     11   1   0\n";
  struct Case {
    const char* name;
    std::size_t length;    // of the lump, a part of `whole`
    std::string expected;  // before the notice
  };
  // An entry's headings appear only once its 22 fixed bytes are there, and a descriptor only when
  // all ten of its bytes are. With 12 + 21 bytes the first entry is one short and prints nothing;
  // with 12 + 22 + 15 its first descriptor is whole and the second half there; 12 + 22 + 20 ends
  // exactly between the entries.
  const Case cases[] = {
      {"inside the count", 3, ""},
      {"inside the offsets", 10, "// 2 texture entries\n// offsets\n         c \n"},
      {"inside the first entry", 12 + 21, countAndOffsets},
      {"inside the first entry's descriptors", 12 + 22 + 15, countAndOffsets + firstEntry + firstPatch},
      {"after the first entry", 12 + 22 + 20, countAndOffsets + firstEntry + firstPatch + secondPatch},
      {"inside the second entry's only descriptor", whole.size() - 1,
       countAndOffsets + firstEntry + firstPatch + secondPatch + entryHeadings +
           "DOORTRAK   0   0     8     80   0   0    1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.length));
    const auto length = static_cast<std::uint32_t>(c.length);
    // The twelve zero bytes put the lump at offset 12, and its length claims 0x40 bytes more than
    // the file holds after that.
    EXPECT_EQ(formatEntry(graphics::dumpTextureTable, ByteWriter().repeat(0, 12).raw(part), 12, length + 0x40),
              c.expected + notice);
    EXPECT_EQ(formatEntry(graphics::dumpTextureTable, ByteWriter().repeat(0, 12).raw(whole), 12, length),
              c.expected + "// the data runs past the end of the lump\n");
  }
}

// The one offset that is there must still be printed, so the output follows the data present and
// not the announced count.
TEST(TextureTable, AHugeCountMakesUpNeitherOffsetsNorEntries) {
  // A count of 2^31 - 1 and nothing else.
  EXPECT_EQ(formatLump(graphics::dumpTextureTable, ByteWriter().le32(0x7fffffff).le32(0xc)),
            "// 2147483647 texture entries\n// offsets\n         c \n// the data runs past the end of the lump\n");
}

}  // namespace
}  // namespace lumpwright::testing
